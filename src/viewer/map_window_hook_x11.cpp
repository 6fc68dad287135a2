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
#include "surface.h"
#include "window_identity_x11.h"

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

}  // namespace

extern "C" int XMapWindow(Display *display, Window window)
{
    using MapWindow = int (*)(Display *, Window);
    static const MapWindow xlibMapWindow =
        reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "XMapWindow"));
    if (surfacesNamed.load(std::memory_order_acquire) &&
        pthread_equal(pthread_self(), namingThread))
        describeWindow(display, window, surfaceTitle);
    return xlibMapWindow(display, window);
}

void nameSurfaces(const char *title)
{
    surfaceTitle = title;
    namingThread = pthread_self();
    surfacesNamed.store(true, std::memory_order_release);
}
