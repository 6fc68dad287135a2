// The launcher on POSIX: image.bmp is a symbolic link in a folder of mode
// 0700, the viewer a child started with posix_spawn, and the signals that
// would end the launcher passed on to it.
#include "launcher.h"

#include "question_box.h"

#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Passed on to the viewer; SIGQUIT is left to the terminal, which sends it
// to the viewer as well.
const int passedSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Joins folder and name into out; false where it would not fit.
bool joinPath(char *out, const char *folder, const char *name)
{
    const int n = snprintf(out, PATH_MAX, "%s/%s", folder, name);
    return n > 0 && n < PATH_MAX;
}

// name as an absolute path, resolved against the current folder now, as the
// viewer runs elsewhere.
bool absolutePath(char *out, const char *name)
{
    if (name[0] == '/') {
        const int n = snprintf(out, PATH_MAX, "%s", name);
        return n >= 0 && n < PATH_MAX;
    }
    char here[PATH_MAX];
    return getcwd(here, sizeof here) && joinPath(out, here, name);
}

// RAVELINTH_VIEWER, else the ravelinth in the launcher's own folder: the
// installed pair, or the build tree's.
bool findViewer(char *out)
{
    const char *chosen = getenv("RAVELINTH_VIEWER");
    if (chosen && *chosen)
        return absolutePath(out, chosen);
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    self[n] = '\0';
    char *slash = strrchr(self, '/');
    if (!slash)
        return false;
    *slash = '\0';
    return joinPath(out, self, "ravelinth");
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    remove(path);
    return 0;
}

// The whole folder: a viewer that crashes may leave a core file beside image.bmp.
void removeFolder(const char *folder)
{
    const int openFolders = 4;
    nftw(folder, removeEntry, openFolders, FTW_DEPTH | FTW_PHYS);
}

// Starts the viewer with the signal mask and dispositions of a plain start:
// the launcher's blocked signals unblocked, the passed ones at their default.
int spawnViewer(pid_t *pid, const char *viewer, int optionCount, char **options,
                const sigset_t &mask, const sigset_t &passed)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(viewer));
    argv.insert(argv.end(), options, options + optionCount);
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setsigdefault(&attributes, &passed);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int error = posix_spawn(pid, viewer, nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return error;
}

// Waits for the viewer, passing on each signal in passed that reaches the
// launcher meanwhile; returns its wait status.
int waitForViewer(pid_t pid, const sigset_t &waited)
{
    for (;;) {
        const int signal = sigwaitinfo(&waited, nullptr);
        if (signal == SIGCHLD) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return status;
        } else if (signal > 0) {
            kill(pid, signal);
        }
    }
}

}  // namespace

int openForCheck(const char *name, FILE **file)
{
    *file = nullptr;
    // Not opened at all when it is a pipe: an open and close of ours would
    // let a writer that waits for its reader start, and then fail it.
    struct stat info;
    if (stat(name, &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return 0;
    // Not blocking, should it have turned into a pipe since.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (fstat(fd, &info) != 0 || (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))) {
        close(fd);
        return 0;
    }
    *file = fdopen(fd, "rb");
    if (!*file) {
        const int error = errno;
        close(fd);
        return error;
    }
    return 0;
}

// With a terminal on either end the user is at it (and sees the line, or
// chose where it goes); with neither, as from a file manager, the line goes
// to a log at best, and the box says it instead.
void tellLine(const char *caption, const char *line, const char *displayName)
{
    fprintf(stderr, "%s\n", line);
    fflush(stderr);
    if (!isatty(STDIN_FILENO) && !isatty(STDERR_FILENO))
        tellUser(displayName, caption, line);
}

int runViewer(const char *name, int optionCount, char **options)
{
    char target[PATH_MAX];
    char viewer[PATH_MAX];
    if (!absolutePath(target, name)) {
        fprintf(stderr, "%s: %s: %s\n", launcherName, name, strerror(ENAMETOOLONG));
        return 2;
    }
    if (!findViewer(viewer)) {
        fprintf(stderr, "%s: cannot find the ravelinth beside it; RAVELINTH_VIEWER names one\n",
                launcherName);
        return 127;
    }

    // Blocked from here on, so that a signal cannot come between the folder
    // and its removal: it waits, and goes to the viewer once there is one.
    // One the launcher was started with ignored (nohup) stays ignored, for
    // the viewer too.
    sigset_t passed, waited, mask;
    sigemptyset(&passed);
    for (const int signal : passedSignals) {
        struct sigaction action;
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
            sigaddset(&passed, signal);
    }
    // The viewer's status must come to this process, not be thrown away.
    ::signal(SIGCHLD, SIG_DFL);
    waited = passed;
    sigaddset(&waited, SIGCHLD);
    sigprocmask(SIG_BLOCK, &waited, &mask);

    // mkdtemp makes the folder with mode 0700, whatever the umask.
    const char *tmp = getenv("TMPDIR");
    char folder[PATH_MAX];
    char link[PATH_MAX];
    if (!joinPath(folder, tmp && *tmp ? tmp : "/tmp", "ravelinth-open.XXXXXX") ||
        !mkdtemp(folder)) {
        fprintf(stderr, "%s: cannot make a folder in %s: %s\n", launcherName,
                tmp && *tmp ? tmp : "/tmp", strerror(errno));
        return 2;
    }
    if (!joinPath(link, folder, "image.bmp") || symlink(target, link) != 0) {
        fprintf(stderr, "%s: %s: %s\n", launcherName, folder, strerror(errno));
        removeFolder(folder);
        return 2;
    }

    // The launcher itself moves there, so that the viewer starts there; it
    // needs no folder of its own afterwards, and every path it keeps is
    // absolute.
    pid_t pid = 0;
    int error = chdir(folder) == 0 ? 0 : errno;
    if (error == 0)
        error = spawnViewer(&pid, viewer, optionCount, options, mask, passed);
    if (error != 0) {
        fprintf(stderr, "%s: %s: %s\n", launcherName, viewer, strerror(error));
        removeFolder(folder);
        // As a shell answers a command it cannot run.
        return 127;
    }
    const int status = waitForViewer(pid, waited);
    removeFolder(folder);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int main(int argc, char **argv)
{
    return launch(argc, argv);
}
