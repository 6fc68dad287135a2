// The X error handler for requests that may fail without harm.
#ifndef RAVELINTH_X_ERRORS_H
#define RAVELINTH_X_ERRORS_H

#include <X11/Xlib.h>

// Ignores the error: for requests on windows that may have just gone (a
// window manager's race, a destroyed focus window) or that the server may
// refuse (a mode it will not switch to), which must not end the program
// through Xlib's default handler.
int ignoreXError(Display *display, XErrorEvent *error);

// X errors ignored from this record's start to its end. A constructor and
// destructor, where the program has none elsewhere, so that no early return
// can leave the handler set. The handler is Xlib's for the whole process,
// every connection and thread: a request that should fail loudly must not be
// made meanwhile. Such records on several threads overlap safely: the
// handler from before the first comes back at the end of the last. Flush or
// sync the connection before the end, or its errors come after the handler
// is back.
struct IgnoredXErrors {
    IgnoredXErrors();
    ~IgnoredXErrors();
    IgnoredXErrors(const IgnoredXErrors &) = delete;
    IgnoredXErrors &operator=(const IgnoredXErrors &) = delete;
};

#endif
