// The start-up choice between a window and GLUT's full-screen game mode.
#include "question_box.h"
#include "viewer.h"

#include <GL/freeglut.h>
#include <signal.h>

#include <cstdio>
#include <cstring>

namespace {

const char *displayName;

const int interruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Killed in game mode, the process would leave the desktop at 640 x 480:
// put the desktop mode back, then end by the same signal as before.
void restoreDesktopAndDie(int signal)
{
    if (viewer.fullScreen) {
        viewer.fullScreen = false;
        glutLeaveGameMode();
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void restoreDesktopOnSignals()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = restoreDesktopAndDie;
    sigemptyset(&action.sa_mask);
    for (int s : interruptSignals)
        sigaddset(&action.sa_mask, s);
    for (int s : interruptSignals)
        sigaction(s, &action, nullptr);
}

}  // namespace

void noteDisplayArgument(int argc, char **argv)
{
    // glutInit takes "-display NAME" out of argv, and the question is asked
    // on the same display, so it is noted before.
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "-display") == 0)
            displayName = argv[i + 1];
}

void chooseScreenMode()
{
    viewer.fullScreen =
        askYesNo(displayName, "Start FullScreen?", "Click Yes to go to full screen (Recommended)");
    if (!viewer.fullScreen)
        return;
    char mode[16];
    snprintf(mode, sizeof mode, "%dx%d:%d", 640, 480, 16);
    glutGameModeString(mode);
    if (!glutGameModeGet(GLUT_GAME_MODE_POSSIBLE)) {
        viewer.fullScreen = false;
        return;
    }
    glutEnterGameMode();
    restoreDesktopOnSignals();
}
