// The GL surface GLUT made, as the desktop sees it: the monitor it shows on,
// its place there, and whose it is.
#ifndef RAVELINTH_SURFACE_H
#define RAVELINTH_SURFACE_H

#include "placement.h"

// The monitor the current GL surface lies on the most, in screen pixels;
// the whole screen where the platform tells of no monitors.
ScreenArea surfaceMonitor();

// Moves the surface, which is about to take width x height, back inside
// monitor where it would stick out, and tells the window manager that size.
void keepSurfaceOn(const ScreenArea &monitor, int width, int height);

// Tells the desktop whose the current surface is (the window or game mode's):
// its class, title, process and icon, which GLUT does not set; title is the
// window's.
void describeSurface(const char *title);

#endif
