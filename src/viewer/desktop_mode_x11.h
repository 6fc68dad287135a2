// The desktop's display mode and input focus as they were before game mode:
// recorded by the viewer, published on the root window for the next viewer,
// and put back by the viewer and by its guardian alike.
#ifndef RAVELINTH_DESKTOP_MODE_X11_H
#define RAVELINTH_DESKTOP_MODE_X11_H

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <sys/types.h>

#include <cstddef>

// The display's one full-screen turn: a selection, which the X server gives
// to one client at a time and takes back when that client's connection
// ends, however the process ends. A viewer holds it from its Yes to the end
// of its game mode.
extern const char *const gameModeTurnName;

// RandR 1.3's current configuration, read without a probe (a probe may make
// the server pick another mode, and takes long on real outputs); null where
// the server lacks RandR 1.3. Freed with XRRFreeScreenResources.
XRRScreenResources *randrResources(Display *display);

// Records the mode the desktop shows now (RandR's current configuration
// where RandR is there, XF86VidMode's mode line where not) and the input
// focus. Where the screen shows the game mode's size already, a mode
// published by a guardian whose connection the server still has is taken
// instead; a record left on the root window is removed. False where no mode
// can be read.
bool recordDesktopMode(Display *display, int gameWidth, int gameHeight);

// The recorded mode and focus as text, for the guardian's command line: the
// record as it is published (named with the viewer's PID) and the focus as
// "WINDOW REVERT"; false where nothing was recorded or it does not fit.
bool desktopRecordText(char *record, size_t recordSize, char *focus, size_t focusSize);

// In the guardian: the record and focus taken from that text, as if
// recorded here; false where either is not whole.
bool takeDesktopRecordText(const char *record, const char *focus);

// Whether a record that recordDesktopMode would take is published. With the
// display's turn free, its guardian's viewer has ended and the guardian is
// putting the desktop back.
bool desktopModePublished(Display *display);

// Called by the guardian on its own connection: the recorded mode, with the
// guardian's PID and host, published on a window of that connection, which
// takes the record's selection; it counts for as long as the connection
// lives. False where the selection could not be taken.
bool publishDesktopMode(Display *display);

// The published mode taken down, where it is still this process's.
void withdrawDesktopMode(Display *display);

// The desktop's mode taken to be the one RandR tells now, as another client
// has just set it; nothing to put back where RandR tells none (an output
// turned off).
void keepDesktopModeShown(Display *display);

// The recorded mode back where the screen shows another one; nothing where
// none was recorded.
void putDesktopModeBack(Display *display);

// The recorded focus back (all of it, or only where the focus is None now),
// and never None.
void giveFocusBack(Display *display, bool onlyWhereLost);

#endif
