#include "desktop_guard.h"
#include "viewer.h"

#include <GL/freeglut.h>
#include <signal.h>

#include <cstring>

namespace {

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

}  // namespace

void guardDesktopMode()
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
