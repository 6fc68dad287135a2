#include "process_environment.h"

#include <X11/Xlib.h>
#include <signal.h>

void prepareProcessEnvironment()
{
    // The question box has an X connection of its own, used on its own
    // thread while glutInit opens GLUT's; Xlib before 1.8 needs this before
    // either exists. DISPLAY names the X server GLUT is to use: left as it is.
    XInitThreads();
    // Xlib sets its default error handlers in the first XOpenDisplay, with
    // no lock against a handler set on another thread at that moment: the
    // full-screen connection opens on a thread beside the question's, whose
    // box sets its own handler meanwhile, and a box that lost its handler so
    // ended the viewer at an error it ignores (a focus refused under
    // fluxbox). Set here, before any thread.
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
}

void ignoreTerminalStops()
{
    // Ignored, not handled: an ignored SIGTTOU lets the write through, and
    // the viewer never reads its terminal. Ctrl+Z or a job's stop (SIGTSTP)
    // would leave the display held as well; SIGSTOP, which nothing can
    // ignore, is the guardian's to answer.
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTSTP, SIG_IGN);
}
