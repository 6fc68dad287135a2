// The picture window named before it is first shown, through the program's
// own XMapWindow.
//
// freeglut 3 maps its window inside glutCreateWindow (and game mode's
// inside glutEnterGameMode), waiting there until it is shown, and sets no
// class, icon or (without a window manager) process: whatever the program
// sets after that call comes after the map, where window managers and docks
// have already read the window (openbox records an empty class). Its map is
// the one moment in between, so this definition takes Xlib's place in the
// program (the executable's symbols come first in every library's lookup,
// the link exports it: CMakeLists.txt) and names the window before it hands
// over to Xlib's, which the dynamic linker finds next (a static Xlib, which
// would leave none, is refused when the build is configured). Every other
// map, such as the question's on its own thread, goes straight through.
//
// The window made while the question is up is named there too, but its map
// is held back until the answer (holdSurfaceMap).
#include "surface.h"
#include "window_identity_x11.h"
#include "x_close_lock.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace {

// Set once by nameSurfaces, before GLUT makes a surface; the question's
// thread, which maps its own box meanwhile, only reads whether it is set.
const char *surfaceTitle;
pthread_t namingThread;
std::atomic<bool> surfacesNamed;
// The surface made while the question is up, whose map is held back until
// the answer; all on the naming thread. heldSurface is 0 while none is held.
bool holdingMap;
Display *heldDisplay;
Window heldSurface;

using MapWindow = int (*)(Display *, Window);

MapWindow xlibMapWindow()
{
    static const MapWindow xlibs = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "XMapWindow"));
    return xlibs;
}

// The notice a held surface's map was stood in by, and the real one; the
// parameters are those of Xlib's event predicates.
// NOLINTNEXTLINE(readability-non-const-parameter)
Bool heldMapNotice(Display *, XEvent *event, XPointer window)
{
    return event->type == MapNotify && event->xmap.send_event &&
           event->xmap.window == *reinterpret_cast<Window *>(window);
}

// NOLINTNEXTLINE(readability-non-const-parameter)
Bool realMapNotice(Display *, XEvent *event, XPointer window)
{
    return event->type == MapNotify && !event->xmap.send_event &&
           event->xmap.window == *reinterpret_cast<Window *>(window);
}

// freeglut waits for the map's notice before glutCreateWindow returns: the
// held surface gives it one of its own, which it takes for nothing more.
void holdMap(Display *display, Window window)
{
    holdingMap = false;
    heldDisplay = display;
    heldSurface = window;
    XEvent mapped{};
    mapped.xmap.type = MapNotify;
    mapped.xmap.send_event = True;  // told apart from the real one
    mapped.xmap.display = display;
    mapped.xmap.event = window;
    mapped.xmap.window = window;
    XPutBackEvent(display, &mapped);
}

}  // namespace

extern "C" int XMapWindow(Display *display, Window window)
{
    if (surfacesNamed.load(std::memory_order_acquire) &&
        pthread_equal(pthread_self(), namingThread)) {
        describeWindow(display, window, surfaceTitle);
        if (holdingMap) {
            holdMap(display, window);
            return 1;
        }
    }
    return xlibMapWindow()(display, window);
}

void nameSurfaces(const char *title)
{
    surfaceTitle = title;
    namingThread = pthread_self();
    surfacesNamed.store(true, std::memory_order_release);
}

void holdSurfaceMap()
{
    // The question's box closes on its own thread once it is answered, and
    // its close has corrupted the heap beside this thread's first RandR
    // request of the placement (x_close_lock.h).
    lockXCloses();
    holdingMap = true;
}

void heldSurfaceMade()
{
    unlockXCloses();
}

void showHeldSurface()
{
    if (!heldSurface)
        return;
    XEvent event;
    XCheckIfEvent(heldDisplay, &event, heldMapNotice, XPointer(&heldSurface));
    xlibMapWindow()(heldDisplay, heldSurface);
    // Waited for as freeglut waits for its own map: a window manager has
    // then framed the window, and its fit (fitSurfaceWindow) counts that
    // frame rather than none.
    XPeekIfEvent(heldDisplay, &event, realMapNotice, XPointer(&heldSurface));
    heldSurface = 0;
}

void forgetHeldSurface()
{
    heldSurface = 0;
}
