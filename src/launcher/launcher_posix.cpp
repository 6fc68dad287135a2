// The launcher on POSIX: image.bmp is a symbolic link in a folder of mode
// 0700, the viewer a child started with posix_spawn, and the signals that
// would end the launcher passed on to it.
#include "launcher.h"

#include "question_box.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/signalfd.h>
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

// With a terminal on either end the user is at it (and sees the line, or
// chose where it goes); with neither, as from a file manager, the line goes
// to a log at best.
bool noOneSees()
{
    return !isatty(STDIN_FILENO) && !isatty(STDERR_FILENO);
}

// What the viewer wrote on standard error, its end kept: passed on to the
// launcher's own as it comes, so that a log still has it all.
struct ViewerWords {
    int fd;  // the pipe's end the launcher reads, or -1
    char kept[failureSize];
    size_t length;
};

// Reads what is there, once; false at the pipe's end or on an error.
bool readWords(ViewerWords *words)
{
    char chunk[1024];
    const ssize_t n = read(words->fd, chunk, sizeof chunk);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    // Written as it came; a log that cannot take it loses only the copy.
    if (write(STDERR_FILENO, chunk, size_t(n)) < 0)
        errno = 0;
    if (words->length + size_t(n) > sizeof words->kept) {
        const size_t dropped = words->length + size_t(n) - sizeof words->kept;
        memmove(words->kept, words->kept + dropped, words->length - dropped);
        words->length -= dropped;
    }
    memcpy(words->kept + words->length, chunk, size_t(n));
    words->length += size_t(n);
    return true;
}

// The line of a viewer that cannot start, on standard error; kept to tell
// only where no one sees it there.
void sayFailure(char *failure)
{
    fprintf(stderr, "%s\n", failure);
    fflush(stderr);
    if (!noOneSees())
        *failure = '\0';
}

// Signals that say the viewer failed of itself, whatever it wrote.
bool isCrash(int signal)
{
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGABRT || signal == SIGFPE ||
           signal == SIGILL || signal == SIGSYS;
}

// Starts the viewer with the signal mask and dispositions of a plain start:
// the launcher's blocked signals unblocked, the passed ones at their default;
// its standard error on errorFd where that is not -1.
int spawnViewer(pid_t *pid, const char *viewer, int optionCount, char **options,
                const sigset_t &mask, const sigset_t &passed, int errorFd)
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errorFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    const int error = posix_spawn(pid, viewer, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

// Waits for the viewer, passing on each signal in passed that reaches the
// launcher meanwhile and reading what it writes to words; returns its wait
// status.
int waitForViewer(pid_t pid, const sigset_t &waited, ViewerWords *words)
{
    const int signals = words->fd >= 0 ? signalfd(-1, &waited, SFD_CLOEXEC) : -1;
    for (;;) {
        int signal = 0;
        if (signals < 0) {
            signal = sigwaitinfo(&waited, nullptr);
        } else {
            struct pollfd fds[2] = {{signals, POLLIN, 0}, {words->fd, POLLIN, 0}};
            if (poll(fds, words->fd >= 0 ? 2 : 1, -1) < 0)
                continue;
            if (fds[1].revents != 0 && !readWords(words)) {
                close(words->fd);
                words->fd = -1;
            }
            struct signalfd_siginfo info;
            if ((fds[0].revents & POLLIN) != 0 && read(signals, &info, sizeof info) == sizeof info)
                signal = int(info.ssi_signo);
        }
        if (signal == SIGCHLD) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // All it wrote is in the pipe by now; what the guardian it may
                // leave behind writes later goes nowhere.
                if (words->fd >= 0) {
                    fcntl(words->fd, F_SETFL, O_NONBLOCK);
                    while (readWords(words)) {
                    }
                    close(words->fd);
                    words->fd = -1;
                }
                if (signals >= 0)
                    close(signals);
                return status;
            }
        } else if (signal > 0) {
            kill(pid, signal);
        }
    }
}

// What to tell of a viewer that ended with status, where it failed: it
// crashed, or it ended with a failure and said why on standard error.
void describeFailure(int status, const ViewerWords &words, char *failure)
{
    const bool said = words.length > 0;
    char line[256];
    if (WIFSIGNALED(status) && isCrash(WTERMSIG(status)))
        snprintf(line, sizeof line, "%s: the viewer crashed (%s)", launcherName,
                 strsignal(WTERMSIG(status)));
    else if (said && WIFEXITED(status) && WEXITSTATUS(status) != 0)
        snprintf(line, sizeof line, "%s: the viewer failed (status %d)", launcherName,
                 WEXITSTATUS(status));
    else
        return;
    fprintf(stderr, "%s\n", line);
    fflush(stderr);
    char last[failureSize / 2];
    lastLines(words.kept, words.length, last, sizeof last);
    snprintf(failure, failureSize, "%s%s%s", line, said ? ":\n" : "", last);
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
    // A folder said as such, before any read, as on Windows, which cannot open one.
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return 0;
    // Not blocking, should it have turned into a pipe since.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) ? EISDIR : 0;
        close(fd);
        return error;
    }
    *file = fdopen(fd, "rb");
    if (!*file) {
        const int error = errno;
        close(fd);
        return error;
    }
    return 0;
}

// Where no one sees the line, the box says it too.
void tellRefusal(const char *line, const char *displayName)
{
    fprintf(stderr, "%s\n", line);
    fflush(stderr);
    if (noOneSees())
        tellUser(displayName, noticeCaption, line);
}

int runViewer(const char *name, int optionCount, char **options, char *failure)
{
    *failure = '\0';
    char target[PATH_MAX];
    char viewer[PATH_MAX];
    if (!absolutePath(target, name)) {
        fprintf(stderr, "%s: %s: %s\n", launcherName, name, strerror(ENAMETOOLONG));
        return 2;
    }
    if (!findViewer(viewer)) {
        snprintf(failure, failureSize,
                 "%s: cannot find the viewer: no ravelinth beside it, nor named by "
                 "RAVELINTH_VIEWER",
                 launcherName);
        sayFailure(failure);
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
    // Where no one sees the viewer's standard error, it comes through a pipe
    // of the launcher's, which keeps its last lines to tell.
    static ViewerWords words;
    words.fd = -1;
    words.length = 0;
    int errorPipe[2] = {-1, -1};
    if (noOneSees() && pipe2(errorPipe, O_CLOEXEC) == 0)
        words.fd = errorPipe[0];
    pid_t pid = 0;
    int error = chdir(folder) == 0 ? 0 : errno;
    if (error == 0)
        error = spawnViewer(&pid, viewer, optionCount, options, mask, passed, errorPipe[1]);
    if (errorPipe[1] >= 0)
        close(errorPipe[1]);
    if (error != 0) {
        snprintf(failure, failureSize, "%s: cannot start the viewer: %s: %s", launcherName,
                 strerror(error), viewer);
        sayFailure(failure);
        if (words.fd >= 0)
            close(words.fd);
        removeFolder(folder);
        // As a shell answers a command it cannot run.
        return 127;
    }
    const int status = waitForViewer(pid, waited, &words);
    removeFolder(folder);
    if (noOneSees())
        describeFailure(status, words, failure);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int main(int argc, char **argv)
{
    return launch(argc, argv);
}
