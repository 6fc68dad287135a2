// Kept apart from the tests: Xrandr's headers bring a type named Picture.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

void queryRandrScreen(Display *display)
{
    XRRFreeScreenConfigInfo(XRRGetScreenInfo(display, DefaultRootWindow(display)));
}
