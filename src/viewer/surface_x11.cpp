// The GLUT surface on X: GLUT draws straight on its X window, so the dialog
// library's monitor lookup, work area and identity apply to it as to any
// other window. The picture window's place is worked out before GLUT makes
// it, the identity where freeglut shows it.
#include "monitor_x11.h"
#include "surface.h"
#include "window_identity_x11.h"
#include "work_area_x11.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace {

// Set once by nameSurfaces, before GLUT makes a surface; the question's
// thread, which maps its own box meanwhile, only reads whether it is set.
const char *surfaceTitle;
pthread_t namingThread;
std::atomic<bool> surfacesNamed;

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

// The frame the window manager will put around a window of ours, asked for
// a stand-in that is never shown: the real one must be made at its final
// size, as the GL sizes its first frame by the window it was made current
// on, before the map, whatever size it has by then.
FrameExtents probeFrameExtents(Display *display)
{
    const Window probe =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const FrameExtents frame = requestFrameExtents(display, probe);
    XDestroyWindow(display, probe);
    return frame;
}

}  // namespace

// freeglut 3 maps its window inside glutCreateWindow (and game mode's
// inside glutEnterGameMode), waiting there until it is shown, and sets no
// class, icon or (without a window manager) process: whatever the program
// sets after that call comes after the map, where window managers and docks
// have already read the window (openbox records an empty class). Its map is
// the one moment in between, so this definition takes Xlib's place in the
// program (the executable's symbols come first in every library's lookup)
// and names the window before it hands over to Xlib's. Every other map,
// such as the question's on its own thread, goes straight through.
extern "C" int XMapWindow(Display *display, Window window)
{
    using MapWindow = int (*)(Display *, Window);
    static const MapWindow xlibMapWindow =
        reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "XMapWindow"));
    if (surfacesNamed.load(std::memory_order_acquire) &&
        pthread_equal(pthread_self(), namingThread))
        describeWindow(display, window, surfaceTitle);
    // Without Xlib's own (a static link), XMapRaised maps the same way: a
    // window just made is on top already.
    return xlibMapWindow ? xlibMapWindow(display, window) : XMapRaised(display, window);
}

void nameSurfaces(const char *title)
{
    surfaceTitle = title;
    namingThread = pthread_self();
    surfacesNamed.store(true, std::memory_order_release);
}

WindowPlace placeNewWindow(const char *displayName, int pictureWidth, int pictureHeight,
                           const WindowPlace &first)
{
    // A connection of its own: GLUT's is not to be had before its first
    // window, which is the one being placed.
    WindowPlace place = first;
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return place;
    const ScreenArea monitor = pointerMonitor(display);
    const ScreenArea area = workArea(display, monitor);
    const FrameExtents frame = probeFrameExtents(display);
    const int x = monitor.x + first.x;
    const int y = monitor.y + first.y;
    if (!placeWindow(pictureWidth, pictureHeight, area, frame, x, y, &place))
        placeWindow(first.width, first.height, area, frame, x, y, &place);
    XCloseDisplay(display);
    return place;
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
    const FrameExtents frame = frameExtents(display, surface);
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
