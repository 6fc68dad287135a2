// What a desktop puts beside the windows, for the tests that run a window
// manager: panels along a monitor's sides, as taskbars and docks are, and
// the properties and pixels that show where the room went.
#ifndef RAVELINTH_PANELS_H
#define RAVELINTH_PANELS_H

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

// A rectangle of the screen, in its pixels.
struct Rect {
    int x, y, width, height;
};

enum class Side { Left, Right, Top, Bottom };

// A dock depth pixels deep along one side of monitor, from along to
// along + length on that side (counted from the monitor's corner), in a
// solid colour, mapped where it was made; it keeps its room with
// _NET_WM_STRUT_PARTIAL, counted from the screen's edges as window managers
// read it.
Window showPanel(Display *display, const Rect &monitor, Side side, int depth, int along, int length,
                 unsigned long colour);

// A window manager may take its first requests before its start-up has quite
// ended, and lose what reaches it meanwhile (openbox: a panel mapped then
// stays unmapped). A request only its event loop answers (the frame it would
// give a window), sent again until it is answered, says that the loop runs:
// true once answered, within 10 s; for the ones that answer it.
bool waitForManagerLoop(Display *display);

// The 32-bit items of a property of the root or a window, of type
// CARDINAL or the type given, or none.
std::vector<long> cardinals(Display *display, Window window, const char *name,
                            Atom type = XA_CARDINAL);

// A pixel of the screen as shown, 0xRRGGBB: what is really in sight there.
uint32_t screenPixel(Display *display, int x, int y);

#endif
