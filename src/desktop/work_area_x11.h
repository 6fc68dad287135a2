// The part of a monitor a window may take under the window manager: less the
// panels and docks, and less the frame the window manager adds.
#ifndef RAVELINTH_WORK_AREA_X11_H
#define RAVELINTH_WORK_AREA_X11_H

#include "screen_area.h"

#include <X11/Xlib.h>

// monitor less what panels and docks keep of it, for every window of ours:
// the window manager's per-monitor work area where it publishes one
// (_GTK_WORKAREAS_Dn), else the monitor less the struts of the windows it
// manages (_NET_WM_STRUT_PARTIAL, or _NET_WM_STRUT) that reach it, and less
// what its one work area (_NET_WORKAREA) keeps beyond those struts. The
// monitor itself where no window manager runs, or where what it says would
// leave nothing.
ScreenArea workArea(Display *display, const ScreenArea &monitor);

// Asks the window manager for the frame it will put around window, not
// mapped yet (_NET_REQUEST_FRAME_EXTENTS), without waiting for the answer,
// which frameExtents reads once it has come; false where no window manager
// runs or it does not take that request.
bool askFrameExtents(Display *display, Window window);

// The frame around window (_NET_FRAME_EXTENTS): the one it has, mapped, or
// the one asked for, once answered; false, and all 0, where none is known.
bool frameExtents(Display *display, Window window, FrameExtents *frame);

#endif
