// The guardian: a small program of its own, which the viewer starts with
// posix_spawn just before game mode, and which puts the desktop's display
// mode and focus back once the viewer has ended, whichever way: a signal
// handler cannot safely call Xlib (the signal may land while Xlib holds its
// lock), and nothing at all runs in a process killed by SIGKILL or a crash.
// It holds one end of a socket pair whose other end only the viewer has; the
// kernel closes that when the viewer ends, however it ends. A program and
// not a fork of the viewer: the viewer has threads by then (the question's,
// the load's), and a fork's child may make no call but the few that are safe
// in a signal handler, where this one needs Xlib and malloc. What is recorded
// and put back, and how, is desktop_mode_x11.cpp's; the viewer puts it back
// the same way as it leaves game mode.
//
// Command line: the display's name ("" for DISPLAY), the viewer's PID, the
// recorded mode and the focus as desktopRecordText gives them; its end of
// the pair is descriptor guardianSocketNumber.
#include "guardian_x11.h"
#include "desktop_mode_x11.h"
#include "x_errors.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// How long the guardian waits for the server to be done with the viewer's
// connections, and the pause between its looks.
const long viewerGoneWaitMs = 2000;
const long viewerGonePauseNs = 10L * 1000 * 1000;
// How long a viewer may stay stopped in game mode (SIGSTOP, a debugger)
// before the guardian takes the display from it, and how often it looks.
const long stoppedLimitMs = 2000;
const int stoppedLookMs = 200;

// No mode to put back at the viewer's end: another client has set it.
bool modeIsOthers;

long msSince(const timespec &start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// X-Resource 1.2, which tells each client's process.
bool serverNamesClientProcesses(Display *display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XResQueryExtension(display, &event, &error) &&
           XResQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 2));
}

// Whether the server still has a client of the process; false where it
// cannot say.
bool serverHasClientOf(Display *display, pid_t process)
{
    XResClientIdSpec every = {None, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue *ids = nullptr;
    if (XResQueryClientIds(display, 1, &every, &count, &ids) != Success)
        return false;
    bool found = false;
    for (long i = 0; i < count && !found; ++i)
        found = XResGetClientPid(&ids[i]) == process;
    XResClientIdsDestroy(count, ids);
    return found;
}

// Whether the server names a client of the process as the one that made
// the resource.
bool resourceIsOf(Display *display, XID resource, pid_t process)
{
    XResClientIdSpec wanted = {resource, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue *ids = nullptr;
    if (XResQueryClientIds(display, 1, &wanted, &count, &ids) != Success)
        return false;
    const bool found = count > 0 && XResGetClientPid(&ids[0]) == process;
    XResClientIdsDestroy(count, ids);
    return found;
}

// Every connection of the process that has a top-level window ended, as
// xkill ends one: the server lets go of its grabs and destroys its
// windows. GLUT's surface and the turn's owner are such windows.
void endConnectionsOf(Display *display, pid_t process)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
        if (resourceIsOf(display, children[i], process))
            XKillClient(display, children[i]);
    if (children)
        XFree(children);
    XSync(display, False);
}

// The viewer's end wakes the guardian at once, but a server short of
// processor time may not have come yet to what the viewer sent last (GLUT's
// mode switch among it), and would carry that out after the guardian found
// the desktop's mode shown. Once the server lists no client of the viewer's
// process, none of the viewer's requests is left to run. A server without
// X-Resource 1.2, or connections whose process it does not know (over TCP,
// from another PID namespace), leave the guardian to go on at once, as the
// viewer's end alone would.
void waitUntilServerDoneWith(Display *display, pid_t viewer)
{
    const IgnoredXErrors ignored;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (serverNamesClientProcesses(display))
        while (serverHasClientOf(display, viewer) && msSince(start) < viewerGoneWaitMs) {
            const timespec pause = {0, viewerGonePauseNs};
            nanosleep(&pause, nullptr);
        }
    XSync(display, False);
}

// Once the server is done with the viewer: the desktop's mode back if the
// screen shows another one, and a focus that the game mode's end left at
// None given back; then the record taken down.
void restoreDesktop(Display *display, pid_t viewer)
{
    waitUntilServerDoneWith(display, viewer);
    if (!modeIsOthers)
        putDesktopModeBack(display);
    giveFocusBack(display, true);
    withdrawDesktopMode(display);
}

// A viewer stopped too long in game mode holds the keyboard and the
// pointer with nobody to answer ESC: its connections are ended and the
// desktop put back as after its end (if continued, it finds its display
// gone and ends). True where that was done; false where it holds no game
// mode (it has left it for its window, for good) or the server cannot tell
// its connections.
bool takeDisplayFromStopped(Display *display, pid_t viewer)
{
    bool holding = false;
    {
        const IgnoredXErrors ignored;
        const Window turnOwner =
            XGetSelectionOwner(display, XInternAtom(display, gameModeTurnName, False));
        holding = serverNamesClientProcesses(display) && turnOwner != None &&
                  resourceIsOf(display, turnOwner, viewer);
        if (holding)
            endConnectionsOf(display, viewer);
        XSync(display, False);
    }
    if (holding)
        restoreDesktop(display, viewer);
    return holding;
}

// Whether the process is stopped: by a signal, or by a debugger.
bool processStopped(pid_t process)
{
    char path[64], text[512];
    snprintf(path, sizeof path, "/proc/%d/stat", int(process));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return false;
    text[n] = '\0';
    // The state follows the command's name, which may hold anything.
    const char *end = strrchr(text, ')');
    return end && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

// Asleep until the viewer's end closes the other end of its socket pair
// (true), waking a few times a second to look whether the viewer is
// stopped; once it has been stopped too long in game mode, its display is
// taken from it (false).
bool waitForViewerEnd(int fd, pid_t viewer, Display *display)
{
    bool watching = true, stopped = false;
    timespec stoppedSince = {};
    for (;;) {
        pollfd readable = {fd, POLLIN, 0};
        const int ready = poll(&readable, 1, watching ? stoppedLookMs : -1);
        if (ready > 0) {
            char byte = 0;
            const ssize_t n = read(fd, &byte, 1);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                return true;
            // The record names a mode the desktop no longer has.
            if (n == 1 && byte == guardianModeLeftToOthers && !modeIsOthers) {
                modeIsOthers = true;
                withdrawDesktopMode(display);
            }
            continue;
        }
        if (ready < 0) {
            watching = watching && errno == EINTR;
            continue;
        }
        if (!processStopped(viewer)) {
            stopped = false;
        } else if (!stopped) {
            stopped = true;
            clock_gettime(CLOCK_MONOTONIC, &stoppedSince);
        } else if (msSince(stoppedSince) >= stoppedLimitMs) {
            if (takeDisplayFromStopped(display, viewer))
                return false;
            watching = false;
        }
    }
}

// Every descriptor but the standard three (/dev/null, as the viewer spawns
// it) and its end of the socket pair closed: one the viewer had without
// close-on-exec (an X connection, which the server must see end with the
// viewer to drop its grabs and windows; a pipe a reader of its output waits
// on) must not live on here.
void keepOnlyOwnEnd()
{
    const unsigned own = unsigned(guardianSocketNumber);
    if (close_range(own + 1, ~0U, 0) != 0) {
        const long limit = sysconf(_SC_OPEN_MAX);
        for (long other = own + 1; other < limit; ++other)
            close(int(other));
    }
}

// Every signal that can be ignored is, for the guardian's whole life: one
// that ended it (a SIGQUIT or SIGUSR1 to all of the viewer's processes, a
// stop) would leave the desktop in game mode, and only SIGKILL is beyond
// this. Ignoring a signal also drops it where it was sent before, while
// the guardian was still in the viewer's process group and the signal the
// viewer's. They all stay blocked as well, from the program's start (the
// viewer spawns it so) to its end.
void ignoreEverySignal()
{
    for (int s = 1; s < NSIG; ++s) {
        if (s == SIGKILL || s == SIGSTOP)
            continue;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(s, &ignore, nullptr);
    }
}

// Every signal blocked through the kernel's own call: the C library's leaves
// out the two it keeps for its threads, which this program has none of. The
// kernel takes a set of NSIG - 1 bits.
void blockEverySignal()
{
    unsigned char all[16];
    memset(all, 0xff, sizeof all);
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, all, nullptr, size_t((NSIG - 1) / 8));
}

}  // namespace

int main(int argc, char **argv)
{
    blockEverySignal();
    ignoreEverySignal();
    keepOnlyOwnEnd();
    const int fd = guardianSocketNumber;
    char *end = nullptr;
    const long viewer = argc == 5 ? strtol(argv[2], &end, 10) : 0;
    if (viewer <= 0 || *end != '\0' || !takeDesktopRecordText(argv[3], argv[4]))
        return 2;
    // Its own connection for its whole life: the published record lives on
    // a window of it, so that the X server itself tells whether this
    // guardian still runs. The viewer waits for the ready byte before it
    // switches the mode.
    Display *display = XOpenDisplay(argv[1]);
    if (!display || !publishDesktopMode(display) || write(fd, &guardianReady, 1) != 1)
        return 1;
    XSync(display, False);
    if (waitForViewerEnd(fd, pid_t(viewer), display))
        restoreDesktop(display, pid_t(viewer));
    XCloseDisplay(display);
    return 0;
}
