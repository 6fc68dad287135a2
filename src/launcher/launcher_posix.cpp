// The launcher on POSIX: image.bmp is a symbolic link in a folder of mode
// 0700, the viewer a child started with posix_spawn, and the signals that
// would end the launcher passed on to it.
#include "launcher.h"
#include "own_folder.h"

#include "message_box.h"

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
    return ownFolder(self, sizeof self) && joinPath(out, self, "ravelinth");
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

// Where no one sees them, the viewer's standard output and error come
// through pipes of the launcher's, passed on to its own as they come (a log
// keeps them all): the end of what it said on standard error is kept, and
// how much it printed counted.
struct ViewerWords {
    int fds[2];  // the ends the launcher reads: output, then error; -1 once closed or where none
    char kept[failureSize];
    size_t length;
    size_t printed;
};

// Reads what one of the pipes holds, once; false at its end or on an error.
bool readPipe(ViewerWords *words, int which)
{
    char chunk[1024];
    const ssize_t n = read(words->fds[which], chunk, sizeof chunk);
    if (n <= 0)
        return n < 0 && errno == EINTR;
    // Written as it came; a log that cannot take it loses only the copy.
    if (write(which == 0 ? STDOUT_FILENO : STDERR_FILENO, chunk, size_t(n)) < 0)
        errno = 0;
    if (which == 0) {
        words->printed += size_t(n);
        return true;
    }
    if (words->length + size_t(n) > sizeof words->kept) {
        const size_t dropped = words->length + size_t(n) - sizeof words->kept;
        memmove(words->kept, words->kept + dropped, words->length - dropped);
        words->length -= dropped;
    }
    memcpy(words->kept + words->length, chunk, size_t(n));
    words->length += size_t(n);
    return true;
}

void closePipe(ViewerWords *words, int which)
{
    if (words->fds[which] >= 0)
        close(words->fds[which]);
    words->fds[which] = -1;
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
// its standard output and error on pipes[0] and pipes[1] where those are set.
int spawnViewer(pid_t *pid, const char *viewer, int optionCount, char **options,
                const sigset_t &mask, const sigset_t &passed, const int pipes[2])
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
    if (pipes[0] >= 0 && pipes[1] >= 0) {
        posix_spawn_file_actions_adddup2(&actions, pipes[0], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipes[1], STDERR_FILENO);
    }
    const int error = posix_spawn(pid, viewer, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

// Waits for the viewer, passing on each signal in passed that reaches the
// launcher meanwhile, and, where signals is a signalfd of them, reading its
// pipes into words; returns its wait status.
int waitForViewer(pid_t pid, const sigset_t &waited, int signals, ViewerWords *words)
{
    for (;;) {
        int signal = 0;
        if (signals < 0) {
            signal = sigwaitinfo(&waited, nullptr);
        } else {
            // poll passes over a closed pipe's -1.
            struct pollfd fds[3] = {
                {signals, POLLIN, 0}, {words->fds[0], POLLIN, 0}, {words->fds[1], POLLIN, 0}};
            if (poll(fds, 3, -1) < 0)
                continue;
            for (int which = 0; which < 2; ++which)
                if (fds[which + 1].revents != 0 && !readPipe(words, which))
                    closePipe(words, which);
            struct signalfd_siginfo info;
            if ((fds[0].revents & POLLIN) != 0 && read(signals, &info, sizeof info) == sizeof info)
                signal = int(info.ssi_signo);
        }
        if (signal == SIGCHLD) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // All it wrote is in the pipes by now; what the guardian it may
                // leave behind writes later goes nowhere.
                for (int which = 0; which < 2; ++which) {
                    if (words->fds[which] >= 0)
                        fcntl(words->fds[which], F_SETFL, O_NONBLOCK);
                    while (words->fds[which] >= 0 && readPipe(words, which)) {
                    }
                    closePipe(words, which);
                }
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
    // Its console text comes once its window is made, and whole at its end,
    // never flushed before: one that ends after ESC has printed it, whatever
    // a driver wrote on standard error meanwhile.
    else if (said && words.printed == 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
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
void tellLine(const char *caption, const char *line, const char *displayName)
{
    fprintf(stderr, "%s\n", line);
    fflush(stderr);
    if (noOneSees())
        tellUser(displayName, caption, line);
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
    // Where no one sees the viewer's standard output and error, they come
    // through pipes of the launcher's, read as its signals come.
    static ViewerWords words;
    words = {{-1, -1}, {}, 0, 0};
    int signals = -1;
    int ends[2] = {-1, -1};  // the viewer's ends of the pipes
    if (noOneSees() && (signals = signalfd(-1, &waited, SFD_CLOEXEC)) >= 0) {
        for (int which = 0; which < 2; ++which) {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC) == 0) {
                words.fds[which] = fds[0];
                ends[which] = fds[1];
            }
        }
    }
    pid_t pid = 0;
    int error = chdir(folder) == 0 ? 0 : errno;
    if (error == 0)
        error = spawnViewer(&pid, viewer, optionCount, options, mask, passed, ends);
    for (const int end : ends)
        if (end >= 0)
            close(end);
    if (error != 0) {
        snprintf(failure, failureSize, "%s: cannot start the viewer: %s: %s", launcherName,
                 strerror(error), viewer);
        sayFailure(failure);
        closePipe(&words, 0);
        closePipe(&words, 1);
        if (signals >= 0)
            close(signals);
        removeFolder(folder);
        // As a shell answers a command it cannot run.
        return 127;
    }
    const int status = waitForViewer(pid, waited, signals, &words);
    if (signals >= 0)
        close(signals);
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
