// The dialogs' area: the pointer's monitor, within the work area of the
// current desktop where the window manager publishes one (_NET_WORKAREA,
// one rectangle over all monitors, so that it trims only the panels at the
// screen's outer edges).
#include "dialog_area_x11.h"

#include "monitor_x11.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace {

long cardinal(Display *display, const char *name, long index, long *values, long count)
{
    Atom type;
    int format;
    unsigned long got = 0, after;
    unsigned char *data = nullptr;
    const Atom atom = XInternAtom(display, name, True);
    long found = 0;
    if (atom != 0 &&
        XGetWindowProperty(display, DefaultRootWindow(display), atom, index * count, count, False,
                           XA_CARDINAL, &type, &format, &got, &after, &data) == Success &&
        data && format == 32 && long(got) == count) {
        const long *read = reinterpret_cast<const long *>(data);
        for (long i = 0; i < count; ++i)
            values[i] = read[i];
        found = count;
    }
    if (data)
        XFree(data);
    return found;
}

}  // namespace

ScreenArea dialogArea(Display *display)
{
    const ScreenArea monitor = pointerMonitor(display);
    long desktop = 0, work[4];
    if (!cardinal(display, "_NET_CURRENT_DESKTOP", 0, &desktop, 1))
        desktop = 0;
    if (!cardinal(display, "_NET_WORKAREA", desktop, work, 4))
        return monitor;
    const long left = std::max<long>(monitor.x, work[0]);
    const long top = std::max<long>(monitor.y, work[1]);
    const long right = std::min<long>(long(monitor.x) + monitor.width, work[0] + work[2]);
    const long bottom = std::min<long>(long(monitor.y) + monitor.height, work[1] + work[3]);
    // A work area that misses the monitor says nothing about it.
    if (right <= left || bottom <= top)
        return monitor;
    return {int(left), int(top), int(right - left), int(bottom - top)};
}
