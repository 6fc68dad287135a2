// The monitor the picture window shows on, so that the fit clamps to what a
// person sees rather than to an X screen spread over several monitors.
#ifndef RAVELINTH_MONITOR_H
#define RAVELINTH_MONITOR_H

#include "placement.h"

// The monitor the current GL surface lies on the most, in screen pixels;
// the whole screen where the platform tells of no monitors.
ScreenArea surfaceMonitor();

// Moves the surface, which is about to take width x height, back inside
// monitor where it would stick out, and tells the window manager that size.
void keepSurfaceOn(const ScreenArea &monitor, int width, int height);

#endif
