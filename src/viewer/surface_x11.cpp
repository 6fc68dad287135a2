// The GLUT surface on X: GLUT draws straight on its X window, so the desktop
// library's monitor lookup, work area and identity apply to it as to any
// other window. The picture window's place is worked out before GLUT makes
// it, the identity where freeglut shows it (map_window_hook_x11.cpp).
#include "monitor_x11.h"
#include "surface.h"
#include "work_area_x11.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

namespace {

// The surface's place on the screen; false where it cannot be told.
bool surfaceArea(Display *display, Window surface, ScreenArea *area)
{
    XWindowAttributes attributes;
    Window child;
    if (!XGetWindowAttributes(display, surface, &attributes) ||
        !XTranslateCoordinates(display, surface, attributes.root, 0, 0, &area->x, &area->y, &child))
        return false;
    area->width = attributes.width;
    area->height = attributes.height;
    return true;
}

// GLUT's hints still give the size it was created with, which a window
// manager may go back to.
void hintPlace(Display *display, Window window, const WindowPlace &place)
{
    XSizeHints *hints = XAllocSizeHints();
    if (!hints)
        return;
    long supplied = 0;
    XGetWMNormalHints(display, window, hints, &supplied);
    hints->flags |= PSize | PPosition;
    hints->x = place.x;
    hints->y = place.y;
    hints->width = place.width;
    hints->height = place.height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

// The connection the picture window is placed on, opened while the
// question is up with the window manager asked there for the frame it would
// put around a window of ours (on a stand-in that is never shown): one that
// answers has done so by the time the window is placed, and one that does
// not (fluxbox lists the request but does not answer it for a window not
// shown, KWin does not take it) holds nothing back. frame is the one the
// window's place was last worked out with.
struct Placement {
    Display *display;
    Window probe;
    FrameExtents frame;
    ScreenArea monitor;  // the monitor the window was placed on
};
Placement placement;

// Where a window of the picture's size (else first's) goes on the monitor
// holding the pointer; monitor is that monitor.
WindowPlace placeOnPointerMonitor(Display *display, int pictureWidth, int pictureHeight,
                                  const WindowPlace &first, ScreenArea *monitor)
{
    WindowPlace place = first;
    *monitor = pointerMonitor(display);
    const ScreenArea area = workArea(display, *monitor);
    const int x = monitor->x + first.x;
    const int y = monitor->y + first.y;
    if (!placeWindow(pictureWidth, pictureHeight, area, placement.frame, x, y, &place))
        placeWindow(first.width, first.height, area, placement.frame, x, y, &place);
    return place;
}

bool sameArea(const ScreenArea &a, const ScreenArea &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void askForSurfaceFrame(const char *displayName)
{
    // A connection of its own: GLUT's is not to be had before its first
    // window, which is the one being placed.
    placement.display = XOpenDisplay(displayName);
    if (!placement.display)
        return;
    // The real window must be made at its final size, as the GL sizes its
    // buffers by the window it was made current on, before the map.
    placement.probe = XCreateSimpleWindow(placement.display, DefaultRootWindow(placement.display),
                                          0, 0, 1, 1, 0, 0, 0);
    askFrameExtents(placement.display, placement.probe);
}

WindowPlace placeNewWindow(const char *displayName, int pictureWidth, int pictureHeight,
                           const WindowPlace &first)
{
    Display *display = placement.display ? placement.display : XOpenDisplay(displayName);
    if (!display)
        return first;
    // Without an answer yet, the frame counts as none; the window is fitted
    // again once its real frame is known (surfaceFrameChanged).
    placement.frame = {0, 0, 0, 0};
    if (placement.probe)
        frameExtents(display, placement.probe, &placement.frame);
    const WindowPlace place =
        placeOnPointerMonitor(display, pictureWidth, pictureHeight, first, &placement.monitor);
    XCloseDisplay(display);
    placement.display = nullptr;
    placement.probe = 0;
    return place;
}

bool replaceHeldSurface(int pictureWidth, int pictureHeight, const WindowPlace &first,
                        WindowPlace *place)
{
    Display *display = glXGetCurrentDisplay();
    const Window surface = Window(glXGetCurrentDrawable());
    if (!display || !surface)
        return false;
    ScreenArea monitor;
    const WindowPlace now =
        placeOnPointerMonitor(display, pictureWidth, pictureHeight, first, &monitor);
    if (sameArea(monitor, placement.monitor))
        return false;
    placement.monitor = monitor;
    *place = now;
    XMoveResizeWindow(display, surface, now.x, now.y, unsigned(now.width), unsigned(now.height));
    hintPlace(display, surface, now);
    return true;
}

void fitSurfaceWindow(int pictureWidth, int pictureHeight)
{
    Display *display = glXGetCurrentDisplay();
    const Window surface = Window(glXGetCurrentDrawable());
    ScreenArea now;
    if (!display || !surfaceArea(display, surface, &now))
        return;
    // Placed by its frame's corner, which is where X puts a window of the
    // default gravity when it is moved.
    FrameExtents frame;
    frameExtents(display, surface, &frame);
    placement.frame = frame;
    const ScreenArea outer = {now.x - frame.left, now.y - frame.top,
                              now.width + frame.left + frame.right,
                              now.height + frame.top + frame.bottom};
    const ScreenArea area = workArea(display, monitorHolding(display, outer));
    WindowPlace place;
    if (!placeWindow(pictureWidth, pictureHeight, area, frame, outer.x, outer.y, &place))
        return;
    if (place.x != outer.x || place.y != outer.y)
        glutPositionWindow(place.x, place.y);
    if (place.width != now.width || place.height != now.height)
        glutReshapeWindow(place.width, place.height);
    hintPlace(display, surface, place);
    XFlush(display);
}

bool surfaceFrameChanged()
{
    Display *display = glXGetCurrentDisplay();
    FrameExtents frame;
    if (!display || !frameExtents(display, Window(glXGetCurrentDrawable()), &frame))
        return false;
    const FrameExtents &was = placement.frame;
    return frame.left != was.left || frame.right != was.right || frame.top != was.top ||
           frame.bottom != was.bottom;
}
