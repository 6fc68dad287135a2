// The start-up choice between a window and GLUT's full-screen game mode, the
// steps that enter it, and the way back to the window when the display takes
// the mode away.
#include "background.h"
#include "desktop_guard.h"
#include "full_screen.h"
#include "message_box.h"
#include "process_environment.h"
#include "viewer.h"

#include <GL/freeglut.h>

#include <cstdio>

namespace {

// GLUT's game mode: its size and depth.
const struct {
    int width, height, depth;
} gameMode = {640, 480, 16};
// How often full-screen looks whether the display still shows its mode.
const unsigned modeWatchMs = 250;
// How often the window that replaces game mode is looked at until it is
// shown, and for how many looks at most.
const unsigned focusLookMs = 20;
const int focusLooks = 100;
// How long start-up waits for the question to be mapped before it goes on
// regardless (a first run may take seconds to build fontconfig's cache).
const unsigned questionStartMs = 100;

bool answeredYes;
bool escapeAfterYes;  // typed so soon after Yes that the box still had it
int questionTask;
int questionShown;
// Where game mode runs, for the window that replaces it: the mode watch is a
// timer, which GLUT hands nothing but an int.
const char *fullScreenDisplay;

// On the question's thread the moment Yes is chosen, not once start-up takes
// the answer: glutInit may still be loading the GL libraries, and a key typed
// meanwhile would be lost.
void holdKeyboardForYes()
{
    holdKeyboardAfterAnswer(true);
}

void tellQuestionShown()
{
    reachMoment(questionShown);
}

void askQuestion(void *displayName)
{
    const char *name = static_cast<const char *>(displayName);
    prepareFullScreen(name);
    const YesNoAnswer answer =
        askYesNo(name, "Start FullScreen?", "Click Yes to go to full screen (Recommended)",
                 {tellQuestionShown, holdKeyboardForYes});
    answeredYes = answer.yes;
    escapeAfterYes = answer.escapeAfterYes;
    if (!answeredYes)
        holdKeyboardAfterAnswer(false);
}

// The window that replaces game mode gets the focus once it is shown.
void focusNewWindow(int looks)
{
    if (!focusReplacingWindow() && looks < focusLooks)
        glutTimerFunc(focusLookMs, focusNewWindow, looks + 1);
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
    if (gameModeShown(gameMode.width, gameMode.height) && !othersChangedDisplay()) {
        glutTimerFunc(modeWatchMs, watchGameMode, 0);
        return;
    }
    // What the other client set stays: only the viewer's own switch is
    // undone, GLUT's restore of the mode before game mode included.
    keepDisplayAsOthersSetIt();
    leaveFullScreen();
    openPictureWindow(fullScreenDisplay);
    prepareSurface();
    glutTimerFunc(focusLookMs, focusNewWindow, 0);
}

// An ESC typed before game mode's surface had the keyboard, taken once the
// console's start-up text is out, as any other ESC.
void typeEscape(int)
{
    handleKey(27, 0, 0);
}

}  // namespace

void startScreenModeQuestion(const char *displayName)
{
    // The error handler the box sets for its life is the process's: X errors
    // on GLUT's connection meanwhile would be ignored too, but glutInit
    // makes no request that can fail and sets none of its own.
    questionShown = newMoment();
    questionTask = startInBackground(askQuestion, const_cast<char *>(displayName));
}

void waitForQuestionShown()
{
    awaitMoment(questionShown, questionStartMs);
}

void waitForAnswerOr(int task)
{
    waitForEither(questionTask, task);
}

bool screenModeAnswered()
{
    return backgroundFinished(questionTask);
}

void chooseScreenMode()
{
    waitForBackground(questionTask);
    viewer.fullScreen = false;
    // Each check failing takes the window, exactly as a mode that is not
    // possible does: full-screen without a way out is worse than no
    // full-screen.
    if (!answeredYes || !fullScreenCanStart())
        return;
    char mode[16];
    snprintf(mode, sizeof mode, "%dx%d:%d", gameMode.width, gameMode.height, gameMode.depth);
    glutGameModeString(mode);
    viewer.fullScreen = glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) != 0;
    if (!viewer.fullScreen)
        endFullScreen();
}

void enterFullScreen(const char *displayName)
{
    fullScreenDisplay = displayName;
    // Full-screen without the desktop's mode coming back is worse than none.
    if (!guardDesktopMode(displayName, gameMode.width, gameMode.height)) {
        endFullScreen();
        viewer.fullScreen = false;
        return;
    }
    // Stopped by the terminal while holding the display, the viewer would
    // leave it locked.
    ignoreTerminalStops();
    glutEnterGameMode();
    dropPreparedWindow();
    noteSurfaceMade(gameMode.width, gameMode.height);
    if (handKeyboardToGameMode() || escapeAfterYes)
        glutTimerFunc(0, typeEscape, 0);
    glutTimerFunc(modeWatchMs, watchGameMode, 0);
}

void leaveFullScreen()
{
    prepareToLeaveGameMode();
    glutLeaveGameMode();
    endFullScreen();
    viewer.fullScreen = false;
}
