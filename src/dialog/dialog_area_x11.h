// Where on the screen the dialogs go.
#ifndef RAVELINTH_DIALOG_AREA_X11_H
#define RAVELINTH_DIALOG_AREA_X11_H

#include "placement.h"

#include <X11/Xlib.h>

// The part of the pointer's monitor that windows may cover: the monitor
// less the panels a window manager reports.
ScreenArea dialogArea(Display *display);

#endif
