// On Windows the system gives a full-screen program the keyboard and the
// mode, and nothing takes them away behind its back.
#include "full_screen.h"

bool fullScreenCanStart(const char *)
{
    return true;
}

bool gameModeShown(int, int)
{
    return true;
}
