// The desktop's display mode and focus guarded by a small program of its own,
// the guardian (guardian_x11.cpp), started here just before game mode: see
// there why, and what it does. The viewer records the mode and the focus,
// hands them to it on its command line, and waits until its record is
// published before switching the mode.
#include "desktop_guard.h"

#include "desktop_mode_x11.h"
#include "guardian_x11.h"
#include "own_folder.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// How long the viewer waits for the guardian to say it is ready.
const int guardianReadyWaitMs = 5000;

// The viewer's end of its socket pair with the guardian.
int guardianSocket = -1;

// The guardian program's path: in the installed libexec folder, or else
// beside the viewer (a build tree); false where neither is there.
bool findGuardian(char *path, size_t size)
{
    char self[PATH_MAX];
    if (!ownFolder(self, sizeof self))
        return false;
    const char *const folders[] = {RAVELINTH_GUARDIAN_DIR, "."};
    for (const char *folder : folders) {
        const int length = snprintf(path, size, "%s/%s/%s", self, folder, guardianProgram);
        if (length > 0 && size_t(length) < size && access(path, X_OK) == 0)
            return true;
    }
    return false;
}

// Whether the guardian said it is ready on its end of the pair within the
// time allowed.
bool guardianSaidReady(int fd)
{
    pollfd readable = {fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&readable, 1, guardianReadyWaitMs);
    while (ready < 0 && errno == EINTR);
    char byte = 0;
    return ready > 0 && read(fd, &byte, 1) == 1 && byte == guardianReady;
}

// Starts the guardian with its end of the pair as descriptor
// guardianSocketNumber and the standard three on /dev/null, in a session of
// its own (Ctrl+C or a hang-up of the terminal is not its), with every
// signal blocked from its start; its PID, or -1.
pid_t spawnGuardian(const char *path, int end, const char *displayName)
{
    char viewer[24], record[512], focus[64];
    snprintf(viewer, sizeof viewer, "%d", int(getpid()));
    if (!desktopRecordText(record, sizeof record, focus, sizeof focus))
        return -1;
    // Above the standard three, so that the move to its number is a real
    // dup2 that clears close-on-exec.
    const int high = fcntl(end, F_DUPFD_CLOEXEC, guardianSocketNumber + 1);
    if (high < 0)
        return -1;
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&files, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, STDIN_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&files, high, guardianSocketNumber);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    char *argv[] = {const_cast<char *>(guardianProgram),
                    const_cast<char *>(displayName ? displayName : ""),
                    viewer,
                    record,
                    focus,
                    nullptr};
    pid_t guardian = -1;
    if (posix_spawn(&guardian, path, &files, &attributes, argv, environ) != 0)
        guardian = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    close(high);
    return guardian;
}

}  // namespace

bool guardDesktopMode(const char *displayName, int gameWidth, int gameHeight)
{
    char path[PATH_MAX];
    if (!findGuardian(path, sizeof path))
        return false;
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return false;
    const bool recorded = recordDesktopMode(display, gameWidth, gameHeight);
    XCloseDisplay(display);
    // The viewer keeps its end for good, and writes to it only to say that
    // another client has set the mode; no program it might start gets it.
    int fds[2];
    if (!recorded || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    const pid_t guardian = spawnGuardian(path, fds[0], displayName);
    close(fds[0]);
    if (guardian < 0) {
        close(fds[1]);
        return false;
    }
    // A guardian that publishes nothing cannot be trusted to put the mode
    // back: it is ended, and game mode not entered.
    if (!guardianSaidReady(fds[1])) {
        kill(guardian, SIGKILL);
        int status;
        waitpid(guardian, &status, 0);
        close(fds[1]);
        return false;
    }
    guardianSocket = fds[1];
    return true;
}

void leaveDesktopModeToOthers()
{
    // Never blocks, and raises no SIGPIPE where the guardian has gone.
    if (guardianSocket >= 0)
        send(guardianSocket, &guardianModeLeftToOthers, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}
