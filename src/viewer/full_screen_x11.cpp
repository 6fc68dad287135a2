// Full-screen on X11, on a connection of our own held from Yes to game
// mode's end: the keyboard until GLUT's surface has it, the display's one
// full-screen turn, the preconditions, and the watch on the mode. freeglut
// (as Debian builds it) switches modes through XF86VidMode only, so that is
// what is watched.
#include "full_screen.h"

#include "desktop_guard.h"
#include "desktop_mode_x11.h"
#include "x_close_lock.h"
#include "x_errors.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xf86vmode.h>
#include <X11/keysym.h>
#include <pthread.h>

#include <cstring>
#include <ctime>
#include <optional>

namespace {

Display *connection;
// Owns the turn: the selection below, for as long as the connection lives.
Window turnOwner;
bool keyboardHeld;
// GLUT's own connection, known once game mode has started.
Display *glutDisplay;
// X errors ignored from the moment game mode is being left to its end, as
// GLUT's restore of the mode may be refused.
std::optional<IgnoredXErrors> ignoredWhileLeaving;
// When RandR's configuration was last set, as game mode started: GLUT's
// switch goes through XF86VidMode and leaves it as it was.
Time randrSetAtStart;

// When RandR's configuration was last set, read without a probe; CurrentTime
// where RandR 1.3 is missing.
Time randrSetTime(Display *display)
{
    XRRScreenResources *resources = randrResources(display);
    if (!resources)
        return CurrentTime;
    const Time set = resources->timestamp;
    XRRFreeScreenResources(resources);
    return set;
}

// freeglut's game-mode entry retries its pointer grab for as long as it
// fails, after the mode switch: a screen locker or an open menu holding the
// pointer would leave a black screen with ESC dead. So the pointer is tried
// here first, for about a second, and given back at once; the keyboard is
// kept.
const int grabTries = 20;
const long grabPauseNs = 50L * 1000 * 1000;
// How long a turn held by another viewer is looked at again, every 20 ms.
const int turnLooks = 25;
const long turnPauseNs = 20L * 1000 * 1000;
// How long full-screen waits for another viewer's guardian to put the
// desktop back (it waits up to 2 s for the server to be done with its
// viewer), looking every 20 ms.
const int restoreLooks = 200;
const long restorePauseNs = 20L * 1000 * 1000;

bool grabKeyboard()
{
    if (!keyboardHeld)
        keyboardHeld = XGrabKeyboard(connection, DefaultRootWindow(connection), False,
                                     GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    return keyboardHeld;
}

bool grabsAvailable()
{
    const Window root = DefaultRootWindow(connection);
    for (int attempt = 0; attempt < grabTries; ++attempt) {
        if (attempt > 0) {
            const timespec pause = {0, grabPauseNs};
            nanosleep(&pause, nullptr);
        }
        const bool pointer = XGrabPointer(connection, root, False, ButtonPressMask, GrabModeAsync,
                                          GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (pointer)
            XUngrabPointer(connection, CurrentTime);
        XSync(connection, False);
        if (grabKeyboard() && pointer)
            return true;
    }
    return false;
}

// The turn is looked at and taken under a server grab, so that two viewers
// answered at the same moment cannot both see it free. A viewer killed a
// moment ago holds it until the server has seen its connection end: the
// turn is looked at again for a short while before it counts as taken.
bool takeTurn()
{
    const Window root = DefaultRootWindow(connection);
    XSetWindowAttributes attributes{};
    turnOwner = XCreateWindow(connection, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                              &attributes);
    const Atom turn = XInternAtom(connection, gameModeTurnName, False);
    for (int look = 0;; ++look) {
        XGrabServer(connection);
        const bool free = XGetSelectionOwner(connection, turn) == None;
        if (free)
            XSetSelectionOwner(connection, turn, turnOwner, CurrentTime);
        XUngrabServer(connection);
        if (free)
            return XGetSelectionOwner(connection, turn) == turnOwner;
        if (look + 1 == turnLooks)
            return false;
        const timespec pause = {0, turnPauseNs};
        nanosleep(&pause, nullptr);
    }
}

// A viewer that has just ended leaves its guardian putting the desktop back:
// game mode entered meanwhile would be switched away under it. Called with
// the turn held, so that no new guardian can start meanwhile. A restore
// that outlasts the bound is not waited for further: its guardian's record
// then tells the desktop's mode.
void waitForOtherRestore()
{
    for (int look = 0; look < restoreLooks && desktopModePublished(connection); ++look) {
        const timespec pause = {0, restorePauseNs};
        nanosleep(&pause, nullptr);
    }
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
    XRRScreenResources *resources = randrResources(display);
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

// Closing the connection lets go of the keyboard and the turn at once.
void closeConnection()
{
    // At No on the question's thread, maybe while start-up makes the
    // picture window.
    lockXCloses();
    if (connection)
        XCloseDisplay(connection);
    unlockXCloses();
    connection = nullptr;
    turnOwner = None;
    keyboardHeld = false;
}

// Whether an ESC press reached our grab: typed after Yes, before GLUT's
// surface took the keyboard.
bool escapeQueued()
{
    bool escape = false;
    XEvent event;
    while (XCheckTypedEvent(connection, KeyPress, &event))
        escape = escape || XLookupKeysym(&event.xkey, 0) == XK_Escape;
    return escape;
}

// The connection is opened beside the question's own first requests, which
// would otherwise wait for it (bench_view's "question on screen" measures
// it), and is ready by the time anyone can answer.
pthread_t opener;
bool opening;

void *openConnection(void *displayName)
{
    connection = XOpenDisplay(static_cast<const char *>(displayName));
    return nullptr;
}

}  // namespace

void prepareFullScreen(const char *displayName)
{
    void *name = const_cast<char *>(displayName);
    opening = pthread_create(&opener, nullptr, openConnection, name) == 0;
    if (!opening)
        openConnection(name);
}

void holdKeyboardAfterAnswer(bool yes)
{
    if (opening)
        pthread_join(opener, nullptr);
    opening = false;
    if (!connection)
        return;
    // Once: a viewer that does not get the turn must not wait here.
    if (yes)
        grabKeyboard();
    else
        closeConnection();
}

bool fullScreenCanStart()
{
    if (!connection)
        return false;
    bool possible = takeTurn() && !isXWayland(connection);
    if (possible)
        waitForOtherRestore();
    possible = possible && grabsAvailable();
    if (!possible)
        closeConnection();
    return possible;
}

bool handKeyboardToGameMode()
{
    if (!connection)
        return false;
    glutDisplay = glXGetCurrentDisplay();
    const Window surface = Window(glXGetCurrentDrawable());
    if (!glutDisplay || !surface)
        return false;
    // freeglut gives its surface the focus with RevertToNone: once the
    // surface is gone, however the viewer ends, no window would get a key
    // with no window manager. Its keyboard grab failed against ours; the
    // focus is the surface's already, so that what is typed between our
    // grab's end and its own reaches it.
    XSetInputFocus(glutDisplay, surface, RevertToPointerRoot, CurrentTime);
    XSync(glutDisplay, False);
    XUngrabKeyboard(connection, CurrentTime);
    keyboardHeld = false;
    XSync(connection, False);
    XGrabKeyboard(glutDisplay, surface, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XSync(glutDisplay, False);
    randrSetAtStart = randrSetTime(connection);
    return escapeQueued();
}

bool gameModeShown(int width, int height)
{
    int dotClock = 0;
    XF86VidModeModeLine mode = {};
    // What cannot be asked is taken as still shown: only a mode seen to be
    // gone makes the viewer leave full-screen.
    if (!connection ||
        !XF86VidModeGetModeLine(connection, DefaultScreen(connection), &dotClock, &mode))
        return true;
    if (mode.c_private)
        XFree(mode.c_private);
    return mode.hdisplay == width && mode.vdisplay == height;
}

bool othersChangedDisplay()
{
    return connection && randrSetAtStart != CurrentTime &&
           randrSetTime(connection) != randrSetAtStart;
}

void keepDisplayAsOthersSetIt()
{
    if (connection)
        keepDesktopModeShown(connection);
    leaveDesktopModeToOthers();
}

void prepareToLeaveGameMode()
{
    ignoredWhileLeaving.emplace();
}

void endFullScreen()
{
    // GLUT's refused restore, if any, reported here while errors are ignored.
    if (glutDisplay)
        XSync(glutDisplay, False);
    if (connection) {
        putDesktopModeBack(connection);
        giveFocusBack(connection, false);
    }
    ignoredWhileLeaving.reset();
    glutDisplay = nullptr;
    randrSetAtStart = CurrentTime;
    closeConnection();
}

bool focusReplacingWindow()
{
    Display *display = glXGetCurrentDisplay();
    const Window window = Window(glXGetCurrentDrawable());
    if (!display || !window)
        return true;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return true;
    if (attributes.map_state != IsViewable)
        return false;
    // Only where nobody has given a window the focus: a window manager's
    // choice stays.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display))
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XFlush(display);
    return true;
}
