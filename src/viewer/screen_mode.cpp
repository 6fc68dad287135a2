// The start-up choice between a window and GLUT's full-screen game mode, and
// the way back to the window when the display takes the mode away.
#include "background.h"
#include "desktop_guard.h"
#include "full_screen.h"
#include "question_box.h"
#include "viewer.h"

#include <GL/freeglut.h>

#include <cstdio>

namespace {

const int gameWidth = 640;
const int gameHeight = 480;
const int gameDepth = 16;
// How often full-screen looks whether the display still shows its mode.
const unsigned modeWatchMs = 250;

bool answeredYes;
int questionTask;

void askQuestion(void *)
{
    answeredYes = askYesNo(viewer.displayName, "Start FullScreen?",
                           "Click Yes to go to full screen (Recommended)");
}

// Another client may switch the display back (a RandR query by a settings
// panel makes the server pick its preferred mode again). GLUT keeps its
// grabs and its surface then, which would leave the picture in a black
// corner and the pointer confined to it: the viewer goes to its window
// instead, as if full-screen had never been possible.
void watchGameMode(int)
{
    if (!viewer.fullScreen)
        return;
    if (gameModeShown(gameWidth, gameHeight)) {
        glutTimerFunc(modeWatchMs, watchGameMode, 0);
        return;
    }
    glutLeaveGameMode();
    viewer.fullScreen = false;
    openPictureWindow();
    prepareSurface();
}

}  // namespace

void startScreenModeQuestion()
{
    // The error handler the box sets for its life is the process's: X errors
    // on GLUT's connection meanwhile would be ignored too, but glutInit
    // makes no request that can fail and sets none of its own.
    questionTask = startInBackground(askQuestion, nullptr);
}

void chooseScreenMode()
{
    waitForBackground(questionTask);
    if (!answeredYes)
        return;
    char mode[16];
    snprintf(mode, sizeof mode, "%dx%d:%d", gameWidth, gameHeight, gameDepth);
    glutGameModeString(mode);
    // Each of these failing takes the window, exactly as a mode that is not
    // possible does: full-screen without a way out, or without the desktop's
    // mode coming back, is worse than no full-screen.
    if (!glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) || !fullScreenCanStart(viewer.displayName) ||
        !guardDesktopMode(viewer.displayName, gameWidth, gameHeight))
        return;
    glutEnterGameMode();
    viewer.fullScreen = true;
    glutTimerFunc(modeWatchMs, watchGameMode, 0);
}
