// The start-up choice between a window and GLUT's full-screen game mode.
#include "screen_mode.h"
#include "desktop_guard.h"
#include "question_box.h"
#include "viewer.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>

namespace {

const char *displayName;

}  // namespace

void noteDisplayArgument(int argc, char **argv)
{
    // glutInit takes "-display NAME" out of argv, and the question is asked
    // on the same display, so it is noted before.
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "-display") == 0)
            displayName = argv[i + 1];
}

void startScreenModeQuestion()
{
    startYesNo(displayName, "Start FullScreen?", "Click Yes to go to full screen (Recommended)");
}

void chooseScreenMode()
{
    viewer.fullScreen = askedYesNo();
    if (!viewer.fullScreen)
        return;
    char mode[16];
    snprintf(mode, sizeof mode, "%dx%d:%d", 640, 480, 16);
    glutGameModeString(mode);
    if (!glutGameModeGet(GLUT_GAME_MODE_POSSIBLE)) {
        viewer.fullScreen = false;
        return;
    }
    guardDesktopMode(displayName);
    glutEnterGameMode();
}
