// The identity every window of ours carries on X, set on any X window.
#ifndef RAVELINTH_WINDOW_IDENTITY_X11_H
#define RAVELINTH_WINDOW_IDENTITY_X11_H

#include <X11/Xlib.h>

// WM_CLASS, WM_NAME and _NET_WM_NAME, _NET_WM_PID with WM_CLIENT_MACHINE, and
// _NET_WM_ICON; requests only, not flushed.
void describeWindow(Display *display, Window window, const char *title);

#endif
