#include "process_environment.h"

#include <X11/Xlib.h>

void prepareProcessEnvironment()
{
    // The question box has an X connection of its own, used on its own
    // thread while glutInit opens GLUT's; Xlib before 1.8 needs this before
    // either exists. DISPLAY names the X server GLUT is to use: left as it is.
    XInitThreads();
}
