// The desktop's video mode, put back by a small guardian process once the
// viewer has ended, whichever way: a signal handler cannot safely call Xlib
// (the signal may land while Xlib holds its lock), and nothing at all runs
// in a process killed by SIGKILL or a crash. The guardian holds one end of a
// pipe whose other end only the viewer has; the kernel closes that when the
// viewer ends, however it ends.
#include "desktop_guard.h"

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The desktop's mode (its timings) and viewport, as they were before game mode.
int desktopDotClock;
XF86VidModeModeLine desktopMode;
int desktopViewportX;
int desktopViewportY;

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

bool recordDesktopMode(const char *displayName)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    const bool known =
        currentMode(display, screen, &desktopDotClock, &desktopMode) &&
        XF86VidModeGetViewPort(display, screen, &desktopViewportX, &desktopViewportY);
    XCloseDisplay(display);
    return known;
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
    // to the viewer's process group must not end the guardian first.
    setsid();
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

void guardDesktopMode(const char *displayName)
{
    if (!recordDesktopMode(displayName))
        return;
    // The viewer keeps the write end for good; no program it might start
    // gets it.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    const pid_t guardian = fork();
    if (guardian == 0) {
        close(fds[1]);
        runGuardian(fds[0], displayName);
    }
    close(fds[0]);
    if (guardian < 0)
        close(fds[1]);
}
