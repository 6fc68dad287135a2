// The desktop's display mode and focus, put back by a small guardian process once the
// viewer has ended, whichever way: a signal handler cannot safely call Xlib
// (the signal may land while Xlib holds its lock), and nothing at all runs
// in a process killed by SIGKILL or a crash. The guardian holds one end of a
// pipe whose other end only the viewer has; the kernel closes that when the
// viewer ends, however it ends. What is recorded and put back, and how, is
// desktop_mode_x11.cpp's; the viewer puts it back the same way as it leaves
// game mode.
#include "desktop_guard.h"

#include "desktop_mode_x11.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// On a connection of the guardian's own, opened only now that the viewer
// has ended: the desktop's mode back if the screen shows another one, and a
// focus that the game mode's end left at None given back.
void restoreDesktop(const char *displayName)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return;
    putDesktopModeBack(display);
    giveFocusBack(display, true);
    withdrawDesktopMode(display, getpid());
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
        restoreDesktop(displayName);
    }
    _exit(0);
}

}  // namespace

bool guardDesktopMode(const char *displayName, int gameWidth, int gameHeight)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return false;
    // The viewer keeps the write end for good; no program it might start
    // gets it.
    int fds[2];
    if (!recordDesktopMode(display, gameWidth, gameHeight) || pipe2(fds, O_CLOEXEC) != 0) {
        XCloseDisplay(display);
        return false;
    }
    const pid_t guardian = fork();
    if (guardian == 0) {
        // The viewer's connection is the viewer's: the guardian only closes
        // its descriptor.
        close(fds[1]);
        runGuardian(fds[0], displayName);
    }
    close(fds[0]);
    if (guardian < 0) {
        close(fds[1]);
        XCloseDisplay(display);
        return false;
    }
    publishDesktopMode(display, guardian);
    XCloseDisplay(display);
    return true;
}
