#include "desktop_guard.h"

#include <windows.h>

namespace {

// Interrupted in game mode (Ctrl+C, Ctrl+Break, the console closed), the
// process would leave the desktop at 640 x 480. The system calls this on a
// thread of its own while the main thread is inside GLUT, so GLUT is not
// touched here: the mode is put back straight from the registry, where the
// temporary full-screen change never went. FALSE hands the event on to the
// default handler, which ends the process as it would have without us.
BOOL WINAPI restoreDesktopMode(DWORD)
{
    ChangeDisplaySettingsA(nullptr, 0);
    return FALSE;
}

}  // namespace

// The display is the one the console process runs on: no name is needed.
bool guardDesktopMode(const char *, int, int)
{
    return SetConsoleCtrlHandler(restoreDesktopMode, TRUE) != 0;
}

void leaveDesktopModeToOthers() {}
