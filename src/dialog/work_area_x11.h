// The part of a monitor a window may take under the window manager: less the
// panels and docks, and less the frame the window manager adds.
#ifndef RAVELINTH_WORK_AREA_X11_H
#define RAVELINTH_WORK_AREA_X11_H

#include "placement.h"

#include <X11/Xlib.h>

// monitor less what panels and docks keep of it: the window manager's
// per-monitor work area where it publishes one (_GTK_WORKAREAS_Dn), else its
// work area (_NET_WORKAREA) less the struts of the windows it manages
// (_NET_WM_STRUT_PARTIAL, or _NET_WM_STRUT) that reach this monitor. The
// monitor itself where no window manager runs, or where what it says would
// leave nothing.
ScreenArea workArea(Display *display, const ScreenArea &monitor);

// The frame the window manager will put around window, not mapped yet:
// asked for with _NET_REQUEST_FRAME_EXTENTS and waited for a moment; all 0
// where no window manager runs, it does not answer that request, or it does
// not answer in time. Events other than the answer stay in the queue.
FrameExtents requestFrameExtents(Display *display, Window window);

// The frame around window, mapped (_NET_FRAME_EXTENTS); all 0 without one.
FrameExtents frameExtents(Display *display, Window window);

#endif
