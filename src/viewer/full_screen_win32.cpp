// The checks are X11's (other clients' grabs, XWayland, a mode reset by
// another client's RandR query, the keyboard and the focus held across game
// mode's start and end); full-screen on Windows is left as it was: always
// tried where GLUT finds the mode, and taken as shown once entered.
#include "full_screen.h"

void prepareFullScreen(const char *) {}

void holdKeyboardAfterAnswer(bool) {}

bool fullScreenCanStart()
{
    return true;
}

bool handKeyboardToGameMode()
{
    return false;
}

bool gameModeShown(int, int)
{
    return true;
}

bool othersChangedDisplay()
{
    return false;
}

void keepDisplayAsOthersSetIt() {}

void prepareToLeaveGameMode() {}

void endFullScreen() {}

bool focusReplacingWindow()
{
    return true;
}
