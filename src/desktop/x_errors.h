// The X error handler for requests that may fail without harm.
#ifndef RAVELINTH_X_ERRORS_H
#define RAVELINTH_X_ERRORS_H

#include <X11/Xlib.h>

// Ignores the error: for requests on windows that may have just gone (a
// window manager's race, a destroyed focus window) or that the server may
// refuse (a mode it will not switch to), which must not end the program
// through Xlib's default handler.
int ignoreXError(Display *display, XErrorEvent *error);

#endif
