// Monitors as the X server describes them: RandR 1.5's monitor list, which
// also holds monitors set up by hand (xrandr --setmonitor); Xinerama where
// that is what the server offers; the whole screen where there is neither.
#include "monitor_x11.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace {

// More than any desk holds; the ones beyond are not looked at.
const int maxMonitors = 16;

int randrMonitors(Display *display, ScreenArea *areas)
{
    int event, error, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
        return 0;
    int count = 0;
    XRRMonitorInfo *info = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!info)
        return 0;
    int kept = 0;
    for (int i = 0; i < count && kept < maxMonitors; ++i)
        if (info[i].width > 0 && info[i].height > 0)
            areas[kept++] = {info[i].x, info[i].y, info[i].width, info[i].height};
    XRRFreeMonitors(info);
    return kept;
}

int xineramaMonitors(Display *display, ScreenArea *areas)
{
    int event, error;
    if (!XineramaQueryExtension(display, &event, &error) || !XineramaIsActive(display))
        return 0;
    int count = 0;
    XineramaScreenInfo *info = XineramaQueryScreens(display, &count);
    if (!info)
        return 0;
    int kept = 0;
    for (int i = 0; i < count && kept < maxMonitors; ++i)
        if (info[i].width > 0 && info[i].height > 0)
            areas[kept++] = {info[i].x_org, info[i].y_org, info[i].width, info[i].height};
    XFree(info);
    return kept;
}

int listMonitors(Display *display, ScreenArea *areas)
{
    int count = randrMonitors(display, areas);
    if (count == 0)
        count = xineramaMonitors(display, areas);
    if (count == 0) {
        const int screen = DefaultScreen(display);
        areas[0] = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
        count = 1;
    }
    return count;
}

}  // namespace

ScreenArea monitorHolding(Display *display, const ScreenArea &window)
{
    ScreenArea areas[maxMonitors];
    const int count = listMonitors(display, areas);
    return areas[mostOverlapped(areas, count, window)];
}

ScreenArea pointerMonitor(Display *display)
{
    Window root, child;
    int x = 0, y = 0, childX, childY;
    unsigned mask;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &childX, &childY,
                  &mask);
    return monitorHolding(display, {x, y, 1, 1});
}
