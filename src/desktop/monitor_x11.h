// The monitors of an X screen, for any connection.
#ifndef RAVELINTH_MONITOR_X11_H
#define RAVELINTH_MONITOR_X11_H

#include "screen_area.h"

#include <X11/Xlib.h>

// The monitor window overlaps the most (the whole screen where the server
// tells of no monitors).
ScreenArea monitorHolding(Display *display, const ScreenArea &window);

// The monitor holding the pointer.
ScreenArea pointerMonitor(Display *display);

#endif
