// Full-screen on a real Xorg server (dummy video driver, 1024 x 768 desktop
// with a 640 x 480 mode): however the viewer ends, the desktop gets its mode
// back, the viewer ends the way it was ended, and nothing it started is left
// running. Each case runs the real viewer; the cases that race the signal
// against a stream of key events repeat for a bounded time, since one lucky
// run proves little.
#include "viewer_session.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/xf86vmode.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int desktopWidth = 1024;
const int desktopHeight = 768;

long long nowMs()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

struct ProcessEntry {
    pid_t pid;
    pid_t parent;
    pid_t group;
    char state;
};

// Every process on the machine, from /proc/N/stat.
std::vector<ProcessEntry> listProcesses()
{
    std::vector<ProcessEntry> processes;
    DIR *proc = opendir("/proc");
    if (!proc)
        return processes;
    // cppcheck-suppress readdirCalled ; one thread here, and readdir_r is deprecated
    while (const struct dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string stat = readWholeFile(std::string("/proc/") + entry->d_name + "/stat");
        // The command name sits in parentheses and may hold anything.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // ") S ppid pgrp ...": the state, the parent and the process group.
        const char *field = stat.c_str() + close + 1;
        while (*field == ' ')
            ++field;
        const char state = *field;
        if (state == '\0')
            continue;
        char *rest = nullptr;
        const long parent = strtol(field + 1, &rest, 10);
        const long group = strtol(rest, &end, 10);
        if (end != rest)
            processes.push_back({pid_t(pid), pid_t(parent), pid_t(group), state});
    }
    closedir(proc);
    return processes;
}

// Processor time used so far, in clock ticks (utime + stime), or -1.
long cpuTicks(pid_t pid)
{
    const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // After the name: the state, then numbers; utime and stime are the 12th
    // and 13th of those.
    const char *field = stat.c_str() + close + 1;
    while (*field == ' ')
        ++field;
    char *next = const_cast<char *>(field + 1);
    long ticks = 0;
    for (int i = 1; i <= 13; ++i) {
        const long value = strtol(next, &next, 10);
        if (i >= 12)
            ticks += value;
    }
    return ticks;
}

// What the process's descriptors refer to ("socket:[N]", "/dev/null", ...).
std::vector<std::string> openFiles(pid_t pid)
{
    std::vector<std::string> files;
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    DIR *fds = opendir(fdDir.c_str());
    if (!fds)
        return files;
    // cppcheck-suppress readdirCalled ; one thread here, and readdir_r is deprecated
    while (const struct dirent *entry = readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        char target[4096];
        const ssize_t n =
            readlink((fdDir + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (n > 0)
            files.emplace_back(target, size_t(n));
    }
    closedir(fds);
    return files;
}

void PrintTo(const ProcessEntry &p, std::ostream *out)
{
    *out << "pid " << p.pid << " (parent " << p.parent << ", group " << p.group << ", state "
         << p.state << ")";
}

// A signal to the viewer's whole process group, as the terminal sends
// Ctrl+C or a hang-up: whatever the viewer starts must outlive it to help.
void signalGroup(const ViewerRun &run, int signal)
{
    if (run.pid > 0)
        kill(-run.pid, signal);
}

class DesktopRestore : public ViewerSession {
protected:
    static void SetUpTestSuite()
    {
        // Whatever the viewer leaves behind comes to us once it has ended,
        // so that it can be seen and reaped here.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        // A signal that dumps core would otherwise write one per run.
        struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // Under AddressSanitizer a SIGSEGV sent by us would end the viewer
        // through its crash report instead of by the signal.
        const char *asan = getenv("ASAN_OPTIONS");
        setenv(
            "ASAN_OPTIONS",
            (std::string(asan && *asan ? asan : "") + (asan && *asan ? ":" : "") + "handle_segv=0")
                .c_str(),
            1);
        startSession(Server::Xorg);
    }
    static void TearDownTestSuite() { stopSession(); }

    void SetUp() override
    {
        ViewerSession::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(200, 100, 24)));
        }
    }

    // So that a failed run does not leave the next one starting in game mode.
    void switchToDesktopMode()
    {
        int count = 0;
        XF86VidModeModeInfo **modes = nullptr;
        if (!XF86VidModeGetAllModeLines(display, DefaultScreen(display), &count, &modes))
            return;
        for (int i = 0; i < count; ++i)
            if (modes[i]->hdisplay == desktopWidth && modes[i]->vdisplay == desktopHeight) {
                XF86VidModeSwitchToMode(display, DefaultScreen(display), modes[i]);
                break;
            }
        XFree(modes);
        XSync(display, False);
    }

    // Processes the viewer started: its children, the other members of its
    // process group, and our own children other than the server and the
    // viewer (where the viewer's orphans end up). Zombies of ours are reaped.
    std::vector<ProcessEntry> viewerOffspring(pid_t viewer)
    {
        std::vector<ProcessEntry> found;
        for (const ProcessEntry &p : listProcesses()) {
            if (p.pid == viewer || p.pid == server.pid)
                continue;
            const bool ours = p.parent == getpid();
            if (ours && p.state == 'Z') {
                int status;
                waitpid(p.pid, &status, 0);
                continue;
            }
            if (ours || p.parent == viewer || (viewer > 0 && p.group == viewer))
                found.push_back(p);
        }
        return found;
    }

    // True once nothing the viewer started is left, within timeoutMs; what
    // is left then is stopped, by its PID.
    bool nothingLeft(pid_t viewer, int timeoutMs, std::vector<ProcessEntry> *left)
    {
        const long long end = nowMs() + timeoutMs;
        for (;;) {
            *left = viewerOffspring(viewer);
            if (left->empty())
                return true;
            if (nowMs() >= end)
                break;
            pause(10);
        }
        for (const ProcessEntry &p : *left)
            kill(p.pid, SIGKILL);
        pause(100);
        viewerOffspring(viewer);
        return false;
    }

    // The signal to the viewer's process group, as a terminal sends it, or to
    // the viewer's process alone, as kill PID does.
    void sendSignal(int signal, bool viewerAlone)
    {
        if (viewerAlone)
            killViewer(&run, signal);
        else
            signalGroup(run, signal);
    }

    // Key strokes that the viewer reads and ignores, some 600 events a second
    // in bursts of 80, from our own connection, for ms or until the viewer
    // ends; then the signal, if any, just as the last burst reaches the
    // viewer, which is then busy reading it from its X connection.
    void floodKeys(int ms, int signal, bool viewerAlone = false)
    {
        const KeyCode key = XKeysymToKeycode(display, XK_a);
        const int burst = 40;
        const long long end = nowMs() + ms;
        for (;;) {
            for (int i = 0; i < burst; ++i) {
                XTestFakeKeyEvent(display, key, True, 0);
                XTestFakeKeyEvent(display, key, False, 0);
            }
            XSync(display, False);
            if (nowMs() >= end || !viewerAlive(&run))
                break;
            // Its end noticed within 10 ms, so that the second allowed for
            // the desktop's mode is counted from there.
            const long long next = nowMs() + 3LL * burst;
            while (nowMs() < next && viewerAlive(&run))
                pause(10);
        }
        if (signal)
            sendSignal(signal, viewerAlone);
    }

    // One full-screen run ended by signal, idle or flooded with keys; returns
    // what went wrong ("" when all is right) and leaves the desktop mode and
    // the process table as they were.
    std::string signalRun(int signal, bool flood, bool viewerAlone)
    {
        start(Answer::KeyY);
        if (HasFatalFailure())
            return "the question was not answered";
        if (!waitForVideoMode(display, 640, 480, scaledMs(15000)) ||
            !waitForOtherWindow(display, 0, 15000))
            return "no game mode";
        const pid_t viewer = run.pid;
        const pid_t group = run.pid;
        if (flood) {
            floodKeys(300, signal, viewerAlone);
            floodKeys(1000, 0);
        } else {
            pause(300);
            sendSignal(signal, viewerAlone);
        }
        std::string fault;
        if (!waitViewer(&run, 500)) {
            fault = "hung after the signal";
            killViewer(&run, SIGKILL);
            waitViewer(&run, 5000);
        }
        if (fault.empty() && !waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
            fault = "left the display in game mode";
        if (fault.empty() && !(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal))
            fault = "ended with status " + std::to_string(run.status);
        if (fault.empty() && viewerStdout(run).find("Auteur") != std::string::npos)
            fault = "said farewell";
        std::vector<ProcessEntry> left;
        if (!nothingLeft(viewer, 1000, &left) && fault.empty())
            fault = "left " + ::testing::PrintToString(left) + " running";
        if (fault.empty() && kill(-group, 0) == 0)
            fault = "left its process group behind";
        switchToDesktopMode();
        return fault;
    }
};

struct SignalCase {
    int signal;
    bool flood;
    bool viewerAlone;  // else the whole process group
};

std::string signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGQUIT:
        return "SIGQUIT";
    case SIGABRT:
        return "SIGABRT";
    case SIGSEGV:
        return "SIGSEGV";
    case SIGKILL:
        return "SIGKILL";
    default:
        return std::to_string(signal);
    }
}

std::string caseName(const SignalCase &c)
{
    return signalName(c.signal) + (c.flood ? "_flooded" : "_idle") +
           (c.viewerAlone ? "_viewer_alone" : "");
}

void PrintTo(const SignalCase &c, std::ostream *out)
{
    *out << caseName(c);
}

class EndedBySignal : public DesktopRestore, public ::testing::WithParamInterface<SignalCase> {};

// Ended by any signal in full-screen, while idle or while it reads a stream
// of key events, sent to its process group or to it alone, the viewer ends
// by that signal, the desktop is back at its own mode within a second, and
// nothing is left running. The flooded cases run again and again for a few
// seconds.
TEST_P(EndedBySignal, DesktopGetsItsModeBack)
{
    const SignalCase c = GetParam();
    const int maxRuns = c.flood ? 16 : 1;
    const long long budgetEnd = nowMs() + 9000;
    int runs = 0, failed = 0;
    while (runs < maxRuns && (runs == 0 || nowMs() < budgetEnd)) {
        const std::string fault = signalRun(c.signal, c.flood, c.viewerAlone);
        ++runs;
        if (!fault.empty()) {
            ++failed;
            ADD_FAILURE() << "run " << runs << ": " << fault;
        }
        if (HasFatalFailure())
            break;
    }
    printf("%s: %d of %d runs failed\n", caseName(c).c_str(), failed, runs);
}

std::vector<SignalCase> signalCases()
{
    std::vector<SignalCase> cases;
    for (bool flood : {false, true})
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGKILL})
            cases.push_back({s, flood, false});
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        cases.push_back({s, false, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, ::testing::ValuesIn(signalCases()),
                         [](const ::testing::TestParamInfo<SignalCase> &info) {
                             return caseName(info.param);
                         });

// A signal between Yes and the first frame, wherever start-up then is: the
// mode switch being made or just made.
TEST_F(DesktopRestore, SignalSoonAfterYes)
{
    for (int delay = 0; delay <= 90; delay += 10) {
        SCOPED_TRACE("signal " + std::to_string(delay) + " ms after Yes");
        ASSERT_TRUE(startViewer(&run, server, dir));
        const Window box = waitForQuestion(display, 15000);
        ASSERT_NE(box, 0u);
        const pid_t viewer = run.pid;
        answerQuestion(display, box, Answer::KeyY);
        pause(delay);
        signalGroup(run, SIGTERM);
        if (!waitViewer(&run, 1000)) {
            ADD_FAILURE() << "hung after the signal";
            killViewer(&run, SIGKILL);
            waitViewer(&run, 5000);
        } else {
            EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << run.status;
            EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
                << "the desktop was left in game mode";
        }
        std::vector<ProcessEntry> left;
        EXPECT_TRUE(nothingLeft(viewer, 1000, &left)) << ::testing::PrintToString(left);
        switchToDesktopMode();
    }
}

// Started with SIGHUP ignored (as under nohup), the viewer ignores it in
// full-screen too, and ESC still brings the desktop back.
TEST_F(DesktopRestore, IgnoredSignalStaysIgnored)
{
    struct sigaction ignore, old;
    memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, &old);
    start(Answer::KeyY);
    sigaction(SIGHUP, &old, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForVideoMode(display, 640, 480, 15000));
    const Window surface = waitForOtherWindow(display, 0, 15000);
    ASSERT_NE(surface, 0u);
    pause(300);
    const pid_t viewer = run.pid;
    signalGroup(run, SIGHUP);
    pause(500);
    ASSERT_TRUE(viewerAlive(&run)) << "SIGHUP ended the viewer, status " << run.status;
    EXPECT_TRUE(waitForVideoMode(display, 640, 480, 0));
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 0));
    expectConsole(viewerStdout(run), false);
    std::vector<ProcessEntry> left;
    EXPECT_TRUE(nothingLeft(viewer, 1000, &left)) << ::testing::PrintToString(left);
}

// Whatever runs beside the full-screen viewer, even while the viewer reads
// a stream of keys, sleeps: no processor time, no X connection (which would
// keep the viewer's grabs and windows alive after it), and not the viewer's
// output files (which a reader of its output would wait on).
TEST_F(DesktopRestore, NothingBesideItWorksOrHoldsX)
{
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    pause(300);
    const pid_t viewer = run.pid;
    const std::vector<ProcessEntry> beside = viewerOffspring(viewer);
    std::vector<long> ticks;
    ticks.reserve(beside.size());
    for (const ProcessEntry &p : beside)
        ticks.push_back(cpuTicks(p.pid));
    floodKeys(1000, 0);
    ASSERT_TRUE(viewerAlive(&run));
    for (size_t i = 0; i < beside.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(beside[i]));
        EXPECT_LE(cpuTicks(beside[i].pid) - ticks[i], 1);
        for (const std::string &file : openFiles(beside[i].pid)) {
            EXPECT_EQ(file.find("socket:"), std::string::npos) << file;
            EXPECT_EQ(file.find(dir), std::string::npos) << file;
        }
    }
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 0));
    std::vector<ProcessEntry> left;
    EXPECT_TRUE(nothingLeft(viewer, 1000, &left)) << ::testing::PrintToString(left);
}

// Given -display, the viewer runs there whatever $DISPLAY says, and that is
// where the desktop mode must come back.
TEST_F(DesktopRestore, RestoresOnTheDisplayArgument)
{
    ASSERT_TRUE(startViewer(&run, server, dir, {"-display", server.name}, ":65533"));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    answerQuestion(display, box, Answer::KeyY);
    ASSERT_TRUE(waitForVideoMode(display, 640, 480, 15000));
    ASSERT_NE(waitForOtherWindow(display, 0, 15000), 0u);
    pause(300);
    const pid_t viewer = run.pid;
    signalGroup(run, SIGKILL);
    ASSERT_TRUE(waitViewer(&run, 3000));
    EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
        << "the desktop was left in game mode";
    std::vector<ProcessEntry> left;
    EXPECT_TRUE(nothingLeft(viewer, 1000, &left)) << ::testing::PrintToString(left);
    switchToDesktopMode();
}

// The windowed viewer starts nothing beside itself.
TEST_F(DesktopRestore, WindowedRunStartsNothing)
{
    const Window window = launch(Answer::KeyN);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(display, window, 200, 100, 10000));
    EXPECT_EQ(viewerOffspring(run.pid).size(), 0u)
        << ::testing::PrintToString(viewerOffspring(run.pid));
    quitWithEscape(window, false);
}

}  // namespace
