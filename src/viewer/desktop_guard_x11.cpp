// The desktop's video mode, put back by a small guardian process once the
// viewer has ended, whichever way: a signal handler cannot safely call Xlib
// (the signal may land while Xlib holds its lock), and nothing at all runs
// in a process killed by SIGKILL or a crash. The guardian holds one end of a
// pipe whose other end only the viewer has; the kernel closes that when the
// viewer ends, however it ends. Debian's freeglut switches modes through
// XF86VidMode only (it links libXxf86vm, not libXrandr; a freeglut built
// with RandR would switch through RandR), so that is what is recorded and
// put back here.
#include "desktop_guard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The desktop's mode (its timings) and viewport, as they were before game mode.
int desktopDotClock;
XF86VidModeModeLine desktopMode;
int desktopViewportX;
int desktopViewportY;

// The desktop's mode as the first of our viewers found it, on the root
// window for as long as one of them runs full-screen: a viewer that starts
// while another's game mode is shown (or before its guardian has put the
// desktop back) must not take that game mode for the desktop's.
const char *const publishedModeName = "_RAVELINTH_DESKTOP_MODE";
enum {
    fieldDotClock,
    fieldHDisplay,
    fieldHSyncStart,
    fieldHSyncEnd,
    fieldHTotal,
    fieldHSkew,
    fieldVDisplay,
    fieldVSyncStart,
    fieldVSyncEnd,
    fieldVTotal,
    fieldFlags,
    fieldViewportX,
    fieldViewportY,
    fieldCount
};

// The screen's current mode, without its private data.
bool currentMode(Display *display, int screen, int *dotClock, XF86VidModeModeLine *mode)
{
    *mode = XF86VidModeModeLine{};
    if (!XF86VidModeGetModeLine(display, screen, dotClock, mode))
        return false;
    if (mode->c_private)
        XFree(mode->c_private);
    mode->c_private = nullptr;
    mode->privsize = 0;
    return true;
}

// For a current mode line and for an entry of the mode list alike.
template <typename Mode>
bool isDesktopMode(int dotClock, const Mode &m)
{
    const XF86VidModeModeLine &d = desktopMode;
    return dotClock == desktopDotClock && m.hdisplay == d.hdisplay &&
           m.hsyncstart == d.hsyncstart && m.hsyncend == d.hsyncend && m.htotal == d.htotal &&
           m.hskew == d.hskew && m.vdisplay == d.vdisplay && m.vsyncstart == d.vsyncstart &&
           m.vsyncend == d.vsyncend && m.vtotal == d.vtotal && m.flags == d.flags;
}

// The recorded desktop mode as the published property's fields (format 32
// properties travel as longs in Xlib).
void modeFields(long *fields)
{
    const XF86VidModeModeLine &d = desktopMode;
    fields[fieldDotClock] = desktopDotClock;
    fields[fieldHDisplay] = d.hdisplay;
    fields[fieldHSyncStart] = d.hsyncstart;
    fields[fieldHSyncEnd] = d.hsyncend;
    fields[fieldHTotal] = d.htotal;
    fields[fieldHSkew] = d.hskew;
    fields[fieldVDisplay] = d.vdisplay;
    fields[fieldVSyncStart] = d.vsyncstart;
    fields[fieldVSyncEnd] = d.vsyncend;
    fields[fieldVTotal] = d.vtotal;
    fields[fieldFlags] = long(d.flags);
    fields[fieldViewportX] = desktopViewportX;
    fields[fieldViewportY] = desktopViewportY;
}

// The published mode's fields, or false when there is none.
bool publishedMode(Display *display, long *fields)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom name = XInternAtom(display, publishedModeName, False);
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), name, 0, fieldCount, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == fieldCount;
    if (found)
        for (int i = 0; i < fieldCount; ++i)
            fields[i] = reinterpret_cast<const long *>(data)[i];
    if (data)
        XFree(data);
    return found;
}

void adoptPublishedMode(const long *fields)
{
    XF86VidModeModeLine &d = desktopMode;
    desktopDotClock = int(fields[fieldDotClock]);
    d.hdisplay = (unsigned short)fields[fieldHDisplay];
    d.hsyncstart = (unsigned short)fields[fieldHSyncStart];
    d.hsyncend = (unsigned short)fields[fieldHSyncEnd];
    d.htotal = (unsigned short)fields[fieldHTotal];
    d.hskew = (unsigned short)fields[fieldHSkew];
    d.vdisplay = (unsigned short)fields[fieldVDisplay];
    d.vsyncstart = (unsigned short)fields[fieldVSyncStart];
    d.vsyncend = (unsigned short)fields[fieldVSyncEnd];
    d.vtotal = (unsigned short)fields[fieldVTotal];
    d.flags = (unsigned int)fields[fieldFlags];
    desktopViewportX = int(fields[fieldViewportX]);
    desktopViewportY = int(fields[fieldViewportY]);
}

// The desktop's mode: the one shown now, unless the screen shows the game
// mode's size and one of our viewers published the desktop's before.
// Outside of a game mode the shown one is the desktop's, and it replaces
// whatever an earlier run left published.
bool recordDesktopMode(const char *displayName, int gameWidth, int gameHeight)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    bool known = currentMode(display, screen, &desktopDotClock, &desktopMode) &&
                 XF86VidModeGetViewPort(display, screen, &desktopViewportX, &desktopViewportY);
    long fields[fieldCount];
    if (known && desktopMode.hdisplay == gameWidth && desktopMode.vdisplay == gameHeight &&
        publishedMode(display, fields)) {
        adoptPublishedMode(fields);
    } else if (known) {
        modeFields(fields);
        XChangeProperty(display, DefaultRootWindow(display),
                        XInternAtom(display, publishedModeName, False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(fields),
                        fieldCount);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return known;
}

// Once the desktop is back, no game mode of ours is left to tell it from:
// the published mode goes, unless another viewer has published another.
void withdrawPublishedMode(Display *display)
{
    long ours[fieldCount], published[fieldCount];
    modeFields(ours);
    if (!publishedMode(display, published))
        return;
    for (int i = 0; i < fieldCount; ++i)
        if (ours[i] != published[i])
            return;
    XDeleteProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, publishedModeName, False));
}

// On a connection of the guardian's own, opened only now that the viewer
// has ended: the desktop mode back if the screen shows another one.
void restoreDesktopMode(const char *displayName)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    int dotClock = 0;
    XF86VidModeModeLine shown;
    int count = 0;
    XF86VidModeModeInfo **modes = nullptr;
    if (currentMode(display, screen, &dotClock, &shown) && !isDesktopMode(dotClock, shown) &&
        XF86VidModeGetAllModeLines(display, screen, &count, &modes)) {
        for (int i = 0; i < count; ++i)
            if (isDesktopMode(int(modes[i]->dotclock), *modes[i])) {
                XF86VidModeSwitchToMode(display, screen, modes[i]);
                XF86VidModeSetViewPort(display, screen, desktopViewportX, desktopViewportY);
                break;
            }
        XFree(modes);
    }
    withdrawPublishedMode(display);
    XCloseDisplay(display);
}

// Every descriptor the viewer had, closed: above all its X connection, which
// the server must see end with the viewer to drop its grabs and windows, and
// its standard output, which a pipe reader waits on. The standard three are
// /dev/null instead, so that nothing later opened can take their numbers.
int keepOnly(int fd)
{
    if (fd <= STDERR_FILENO) {
        const int moved = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
        if (moved < 0)
            return -1;
        fd = moved;
    }
    const int null = open("/dev/null", O_RDWR);
    for (int standard = STDIN_FILENO; standard <= STDERR_FILENO; ++standard)
        if (null >= 0 && null != standard)
            dup2(null, standard);
    const unsigned first = STDERR_FILENO + 1;
    const unsigned kept = unsigned(fd);
    if ((kept > first && close_range(first, kept - 1, 0) != 0) ||
        close_range(kept + 1, ~0U, 0) != 0) {
        const long limit = sysconf(_SC_OPEN_MAX);
        for (long other = first; other < limit; ++other)
            if (other != fd)
                close(int(other));
    }
    return fd;
}

[[noreturn]] void runGuardian(int fd, const char *displayName)
{
    // A session of its own: Ctrl+C, a hang-up of the terminal or a signal
    // to the viewer's process group must not end the guardian first. And
    // what stops an application's every process at once (a service manager,
    // a session's end) sends SIGTERM or SIGHUP to the guardian too: it
    // outlives those, ends only once the viewer has, and so only SIGKILL of
    // the guardian itself leaves the mode changed.
    setsid();
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    fd = keepOnly(fd);
    if (fd >= 0) {
        // Asleep until the viewer's end closes the pipe's other end.
        char byte;
        ssize_t n;
        do
            n = read(fd, &byte, 1);
        while (n > 0 || (n < 0 && errno == EINTR));
        restoreDesktopMode(displayName);
    }
    _exit(0);
}

}  // namespace

bool guardDesktopMode(const char *displayName, int gameWidth, int gameHeight)
{
    if (!recordDesktopMode(displayName, gameWidth, gameHeight))
        return false;
    // The viewer keeps the write end for good; no program it might start
    // gets it.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t guardian = fork();
    if (guardian == 0) {
        close(fds[1]);
        runGuardian(fds[0], displayName);
    }
    close(fds[0]);
    if (guardian < 0) {
        close(fds[1]);
        return false;
    }
    return true;
}
