// Full-screen's preconditions on X11, checked on a connection of our own,
// and the watch on the mode once in game mode, on another opened then.
// freeglut (as Debian builds it) switches modes through XF86VidMode only, so
// that is what is watched.
#include "full_screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xf86vmode.h>

#include <cstring>
#include <ctime>

namespace {

const char *watchedDisplay;
Display *watch;
bool watchOpened;

// freeglut's game-mode entry retries its pointer grab for as long as it
// fails, after the mode switch: a screen locker or an open menu holding the
// pointer would leave a black screen with ESC dead. So both grabs are tried
// here first, for about a second, and given back at once.
const int grabTries = 20;
const long grabPauseNs = 50L * 1000 * 1000;

bool grabsAvailable(Display *display)
{
    const Window root = DefaultRootWindow(display);
    for (int attempt = 0; attempt < grabTries; ++attempt) {
        if (attempt > 0) {
            const timespec pause = {0, grabPauseNs};
            nanosleep(&pause, nullptr);
        }
        const bool keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync,
                                            CurrentTime) == GrabSuccess;
        const bool pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                          GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (keyboard)
            XUngrabKeyboard(display, CurrentTime);
        if (pointer)
            XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        if (keyboard && pointer)
            return true;
    }
    return false;
}

// XWayland fakes XF86VidMode: a switch there changes no real display (the
// compositor stretches, shrinks or ignores it), some compositors never grant
// the grabs freeglut waits for, and weston's X window manager aborts on it.
// Newer XWayland servers say so by an extension; Debian 12's only by the
// names of its RandR outputs ("XWAYLAND0", ...), read without a probe.
bool isXWayland(Display *display)
{
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error))
        return true;
    int major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 3))
        return false;
    XRRScreenResources *resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return false;
    bool found = false;
    for (int i = 0; i < resources->noutput && !found; ++i) {
        XRROutputInfo *output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (output) {
            found = strncmp(output->name, "XWAYLAND", 8) == 0;
            XRRFreeOutputInfo(output);
        }
    }
    XRRFreeScreenResources(resources);
    return found;
}

}  // namespace

bool fullScreenCanStart(const char *displayName)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return false;
    const bool possible = !isXWayland(display) && grabsAvailable(display);
    XCloseDisplay(display);
    watchedDisplay = displayName;
    return possible;
}

bool gameModeShown(int width, int height)
{
    int dotClock = 0;
    XF86VidModeModeLine mode = {};
    // Opened once, in game mode only: a window that full-screen was refused
    // keeps no second connection.
    if (!watchOpened) {
        watch = XOpenDisplay(watchedDisplay);
        watchOpened = true;
    }
    // What cannot be asked is taken as still shown: only a mode seen to be
    // gone makes the viewer leave full-screen.
    if (!watch || !XF86VidModeGetModeLine(watch, DefaultScreen(watch), &dotClock, &mode))
        return true;
    if (mode.c_private)
        XFree(mode.c_private);
    return mode.hdisplay == width && mode.vdisplay == height;
}
