// The work area and the frame, as window managers publish them (EWMH): on
// the root, what panels leave free; on each window, the struts it keeps and
// the frame around it. Read on any connection, with X errors caught for the
// moment: a window named in a list may be gone by the time it is read.
#include "work_area_x11.h"
#include "x_errors.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// More than any desk holds; the ones beyond are not looked at.
const int maxMonitors = 16;
// More windows than a desktop has; the struts of others are not looked at.
const long maxClients = 4096;
// More panels than a desktop has.
const int maxStruts = 64;

// The property's 32-bit items, which Xlib hands out as longs, at most max of
// them; null where the window has none of that type (or is gone). XFree it.
unsigned long *listProperty(Display *display, Window window, const char *name, Atom type, long max,
                            unsigned long *count)
{
    Atom actual = 0;
    int format = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    *count = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, max, False, type,
                           &actual, &format, count, &after, &data) != Success)
        return nullptr;
    if (data && (actual != type || format != 32 || *count == 0)) {
        XFree(data);
        data = nullptr;
        *count = 0;
    }
    return reinterpret_cast<unsigned long *>(data);
}

// A cardinal as an int; a client may set any 32-bit value.
int cardinal(unsigned long value)
{
    return int(std::min<unsigned long>(value & 0xffffffffUL, INT_MAX));
}

// A running window manager names a window of its own on the root, which
// names itself again; a stale name, left by one that has ended, does not.
bool windowManagerRuns(Display *display)
{
    unsigned long count = 0;
    unsigned long *check = listProperty(display, DefaultRootWindow(display),
                                        "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &count);
    if (!check)
        return false;
    const Window named = check[0];
    XFree(check);
    unsigned long *own =
        listProperty(display, named, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &count);
    const bool runs = own && own[0] == named;
    if (own)
        XFree(own);
    return runs;
}

bool windowManagerSupports(Display *display, const char *name)
{
    unsigned long count = 0;
    unsigned long *atoms =
        listProperty(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, 1024, &count);
    if (!atoms)
        return false;
    const Atom wanted = XInternAtom(display, name, False);
    const bool supported = std::find(atoms, atoms + count, wanted) != atoms + count;
    XFree(atoms);
    return supported;
}

unsigned long currentDesktop(Display *display)
{
    unsigned long count = 0;
    unsigned long *desktop = listProperty(display, DefaultRootWindow(display),
                                          "_NET_CURRENT_DESKTOP", XA_CARDINAL, 1, &count);
    const unsigned long current = desktop ? desktop[0] : 0;
    if (desktop)
        XFree(desktop);
    return current;
}

// The work area the window manager gives this monitor of its own, from its
// list of one per monitor (mutter and others); false where it has none.
bool perMonitorArea(Display *display, unsigned long desktop, const ScreenArea &monitor,
                    ScreenArea *area)
{
    char name[40];
    snprintf(name, sizeof name, "_GTK_WORKAREAS_D%lu", desktop);
    unsigned long count = 0;
    unsigned long *values = listProperty(display, DefaultRootWindow(display), name, XA_CARDINAL,
                                         4L * maxMonitors, &count);
    if (!values)
        return false;
    ScreenArea areas[maxMonitors];
    int kept = 0;
    for (unsigned long i = 0; i + 3 < count && kept < maxMonitors; i += 4)
        areas[kept++] = {cardinal(values[i]), cardinal(values[i + 1]), cardinal(values[i + 2]),
                         cardinal(values[i + 3])};
    XFree(values);
    if (kept == 0)
        return false;
    *area = sharedArea(monitor, areas[mostOverlapped(areas, kept, monitor)]);
    return area->width > 0 && area->height > 0;
}

// The strut a window keeps (_NET_WM_STRUT_PARTIAL, else the older
// _NET_WM_STRUT, which covers its whole edge); false where it keeps none.
bool windowStrut(Display *display, Window window, int screenWidth, int screenHeight, Strut *strut)
{
    unsigned long n = 0;
    unsigned long *v = listProperty(display, window, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL, 12, &n);
    bool kept = false;
    if (v && n == 12) {
        *strut = {cardinal(v[0]), cardinal(v[1]), cardinal(v[2]),  cardinal(v[3]),
                  cardinal(v[4]), cardinal(v[5]), cardinal(v[6]),  cardinal(v[7]),
                  cardinal(v[8]), cardinal(v[9]), cardinal(v[10]), cardinal(v[11])};
        kept = true;
    } else {
        if (v)
            XFree(v);
        v = listProperty(display, window, "_NET_WM_STRUT", XA_CARDINAL, 4, &n);
        if (v && n == 4) {
            *strut = {cardinal(v[0]),
                      cardinal(v[1]),
                      cardinal(v[2]),
                      cardinal(v[3]),
                      0,
                      screenHeight - 1,
                      0,
                      screenHeight - 1,
                      0,
                      screenWidth - 1,
                      0,
                      screenWidth - 1};
            kept = true;
        }
    }
    if (v)
        XFree(v);
    return kept;
}

// monitor less the struts of the panels and docks the window manager
// manages that lie on it; then less what its one work area for the whole
// screen (_NET_WORKAREA) keeps beyond what those struts explain, which is
// the room of its own toolbars. That area is the screen's bounding box less
// the panels at its outer edges: taken as it stands, it would cut a monitor
// with no panel (a dock at the bottom of a smaller monitor beside it).
ScreenArea areaBesideStruts(Display *display, unsigned long desktop, const ScreenArea &monitor)
{
    const Window root = DefaultRootWindow(display);
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    ScreenArea area = monitor;
    unsigned long count = 0;
    // The struts are kept for the explanation below; more than maxStruts
    // panels count for the area all the same.
    Strut struts[maxStruts];
    int kept = 0;
    unsigned long *clients =
        listProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW, maxClients, &count);
    for (unsigned long i = 0; clients && i < count; ++i) {
        Strut strut = {};
        if (!windowStrut(display, clients[i], screenWidth, screenHeight, &strut))
            continue;
        area = areaBesideStrut(area, strut, screenWidth, screenHeight);
        if (kept < maxStruts)
            struts[kept++] = strut;
    }
    if (clients)
        XFree(clients);

    unsigned long *workAreas = listProperty(display, root, "_NET_WORKAREA", XA_CARDINAL,
                                            4 * long(std::min(desktop + 1, 64UL)), &count);
    if (workAreas) {
        const unsigned long at = 4 * desktop + 3 < count ? 4 * desktop : 0;
        const ScreenArea published = {cardinal(workAreas[at]), cardinal(workAreas[at + 1]),
                                      cardinal(workAreas[at + 2]), cardinal(workAreas[at + 3])};
        XFree(workAreas);
        area = areaBesideUnexplained(area, published,
                                     screenBesideStruts(struts, kept, screenWidth, screenHeight));
    }
    return area;
}

}  // namespace

ScreenArea workArea(Display *display, const ScreenArea &monitor)
{
    // A window gone between its name and its read is no failure: it is
    // skipped, as if it had none of what was read.
    const IgnoredXErrors ignored;
    ScreenArea area = monitor;
    if (windowManagerRuns(display)) {
        const unsigned long desktop = currentDesktop(display);
        if (!perMonitorArea(display, desktop, monitor, &area))
            area = areaBesideStruts(display, desktop, monitor);
    }
    // A work area too small to hold anything is no work area.
    if (area.width <= 0 || area.height <= 0)
        return monitor;
    return area;
}

bool frameExtents(Display *display, Window window, FrameExtents *frame)
{
    *frame = {0, 0, 0, 0};
    unsigned long count = 0;
    unsigned long *values =
        listProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, &count);
    const bool known = values && count == 4;
    if (known)
        *frame = {cardinal(values[0]), cardinal(values[1]), cardinal(values[2]),
                  cardinal(values[3])};
    if (values)
        XFree(values);
    return known;
}

bool askFrameExtents(Display *display, Window window)
{
    const IgnoredXErrors ignored;
    const bool asked =
        windowManagerRuns(display) && windowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS");
    if (asked) {
        XEvent request = {};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(display);
    }
    return asked;
}
