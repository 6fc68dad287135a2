// Full-screen on a real Xorg server (dummy video driver, 1024 x 768 desktop
// with a 640 x 480 mode): however the viewer ends, the desktop gets its mode
// back, the viewer ends the way it was ended, and nothing it started is left
// running. Each case runs the real viewer; the cases that race the signal
// against a stream of key events repeat for a bounded time, since one lucky
// run proves little.
#include "processes.h"
#include "viewer_session.h"
// After GoogleTest, which viewer_session.h brings before Xlib.
#include "randr_output.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/xf86vmode.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int desktopWidth = desktopModeWidth;
const int desktopHeight = desktopModeHeight;

long long nowMs()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Processor time used so far, in clock ticks, or -1.
long cpuTicks(pid_t pid)
{
    ProcessEntry p;
    return readProcess(pid, &p) ? p.cpuTicks : -1;
}

// The numbers of the process's open descriptors.
std::vector<int> openFileNumbers(pid_t pid)
{
    std::vector<int> numbers;
    DIR *fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!fds)
        return numbers;
    // cppcheck-suppress readdirCalled ; one thread here, and readdir_r is deprecated
    while (const struct dirent *entry = readdir(fds))
        if (entry->d_name[0] != '.')
            numbers.push_back(int(strtol(entry->d_name, nullptr, 10)));
    closedir(fds);
    return numbers;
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

// A signal to the viewer's whole process group, as the terminal sends
// Ctrl+C or a hang-up: whatever the viewer starts must outlive it to help.
void signalGroup(const ViewerRun &run, int signal)
{
    if (run.pid > 0)
        kill(-run.pid, signal);
}

// Who a signal goes to.
enum class Receivers { Group, ViewerAlone, EveryProcess };

// Adds option to the AddressSanitizer options the viewers started from here
// get; returns the options before. Without the sanitizers nothing reads them.
std::string addAsanOption(const char *option)
{
    const char *asan = getenv("ASAN_OPTIONS");
    std::string before = asan ? asan : "";
    setenv("ASAN_OPTIONS", (before + (before.empty() ? "" : ":") + option).c_str(), 1);
    return before;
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
        addAsanOption("handle_segv=0");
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

    void switchToDesktopMode() { switchToVideoMode(display, desktopWidth, desktopHeight); }

    // Runs xrandr with args, as a display settings panel would set a mode;
    // false where it fails.
    bool runXrandr(const std::vector<std::string> &args)
    {
        static int runs = 0;
        const std::string outDir = dir + "/xrandr" + std::to_string(++runs);
        if (mkdir(outDir.c_str(), 0755) != 0)
            return false;
        std::vector<std::string> argv = {"xrandr"};
        argv.insert(argv.end(), args.begin(), args.end());
        ViewerRun xrandr;
        return startProgram(&xrandr, server, outDir, argv, outDir) && waitViewer(&xrandr, 10000) &&
               WIFEXITED(xrandr.status) && WEXITSTATUS(xrandr.status) == 0;
    }

    // The desktop's own mode back through RandR, and XF86VidMode told of it
    // (a RandR query makes it read RandR's mode again).
    void resetDesktopThroughRandr()
    {
        runXrandr({"-s", "1024x768"});
        runXrandr({"-q"});
        if (!waitForVideoMode(display, desktopWidth, desktopHeight, 2000))
            switchToDesktopMode();
    }

    // The signal to the viewer's process group, as a terminal sends it; to
    // the viewer's process alone, as kill PID does; or to every process the
    // viewer has, whatever it started included, as a service manager stops
    // an application.
    void sendSignal(int signal, Receivers receivers)
    {
        const std::vector<ProcessEntry> beside = viewerOffspring(run.pid);
        if (receivers == Receivers::ViewerAlone)
            killViewer(&run, signal);
        else
            signalGroup(run, signal);
        if (receivers == Receivers::EveryProcess)
            for (const ProcessEntry &p : beside)
                kill(p.pid, signal);
    }

    // Key strokes that the viewer reads and ignores, some 600 events a second
    // in bursts of 80, from our own connection, for ms or until the viewer
    // ends; then the signal, if any, just as a burst reaches the viewer: the
    // first burst it is seen running on, busy reading it from its X
    // connection, or else the last. Returns whether it was seen busy.
    bool floodKeys(int ms, int signal, Receivers receivers = Receivers::Group)
    {
        const KeyCode key = XKeysymToKeycode(display, XK_a);
        const int burst = 40;
        const long long end = nowMs() + ms;
        bool busy = false;
        for (;;) {
            for (int i = 0; i < burst; ++i) {
                XTestFakeKeyEvent(display, key, True, 0);
                XTestFakeKeyEvent(display, key, False, 0);
            }
            XSync(display, False);
            ProcessEntry viewer;
            busy = signal && readProcess(run.pid, &viewer) && viewer.state == 'R';
            if (busy || nowMs() >= end || !viewerAlive(&run))
                break;
            // Its end noticed within 10 ms, so that the second allowed for
            // the desktop's mode is counted from there.
            const long long next = nowMs() + 3LL * burst;
            while (nowMs() < next && viewerAlive(&run))
                pause(10);
        }
        if (signal)
            sendSignal(signal, receivers);
        return busy;
    }

    int signalledBusy = 0;  // flooded runs signalled while the viewer ran

    // One full-screen run ended by signal, idle or flooded with keys; returns
    // what went wrong ("" when all is right) and leaves the desktop mode and
    // the process table as they were.
    std::string signalRun(int signal, bool flood, Receivers receivers)
    {
        start(Answer::KeyY);
        if (HasFatalFailure())
            return "the question was not answered";
        const Window surface = waitForGameModeSurface(display, 15000);
        if (!surface)
            return "no game mode or no game-mode surface";
        const pid_t viewer = run.pid;
        const pid_t group = run.pid;
        // Start-up over, the picture drawn: idle, or reading only the keys.
        if (!waitForDrawing(display, surface, 5000))
            return "the picture was not drawn";
        if (flood) {
            if (floodKeys(300, signal, receivers))
                ++signalledBusy;
            floodKeys(1000, 0);
        } else {
            sendSignal(signal, receivers);
        }
        std::string fault;
        // Two seconds to end: a process of the sanitizer build ended by a
        // signal that dumps core (SIGQUIT, SIGSEGV) gives back its shadow
        // memory first, which took over half a second on two loaded CPUs.
        if (!waitViewer(&run, 2000)) {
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
    Receivers receivers;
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
    case SIGUSR1:
        return "SIGUSR1";
    default:
        return std::to_string(signal);
    }
}

std::string caseName(const SignalCase &c)
{
    static const char *const suffix[] = {"", "_viewer_alone", "_to_every_process"};
    return signalName(c.signal) + (c.flood ? "_flooded" : "_idle") + suffix[int(c.receivers)];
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
        const std::string fault = signalRun(c.signal, c.flood, c.receivers);
        ++runs;
        if (!fault.empty()) {
            ++failed;
            ADD_FAILURE() << "run " << runs << ": " << fault;
        }
        if (HasFatalFailure())
            break;
    }
    printf("%s: %d of %d runs failed; %d signalled while the viewer was seen at work\n",
           caseName(c).c_str(), failed, runs, signalledBusy);
}

std::vector<SignalCase> signalCases()
{
    std::vector<SignalCase> cases;
    for (bool flood : {false, true})
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGKILL})
            cases.push_back({s, flood, Receivers::Group});
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        cases.push_back({s, false, Receivers::ViewerAlone});
    // What stops an application's every process at once, or any signal
    // sent to all of them: only SIGKILL of the guardian itself is beyond
    // help.
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGUSR1})
        cases.push_back({s, false, Receivers::EveryProcess});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, ::testing::ValuesIn(signalCases()),
                         [](const ::testing::TestParamInfo<SignalCase> &info) {
                             return caseName(info.param);
                         });

// Whether another client can take the keyboard now: nobody else holds it.
bool keyboardFree(const XServer &server)
{
    Display *other = XOpenDisplay(server.name.c_str());
    if (!other)
        return false;
    const bool free = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync,
                                    GrabModeAsync, CurrentTime) == GrabSuccess;
    XCloseDisplay(other);
    return free;
}

struct StopCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    int signal;
};

void PrintTo(const StopCase &c, std::ostream *out)
{
    *out << c.name;
}

class StoppedInGameMode : public DesktopRestore, public ::testing::WithParamInterface<StopCase> {};

// A full-screen viewer is never left stopped with the display held: SIGTSTP
// (Ctrl+Z, a job's stop) is ignored there, and ESC ends it as always; one
// stopped by SIGSTOP, which nothing can ignore, loses its hold within 3 s:
// another client can take the keyboard and the desktop has its mode back.
// Continued, it ends without a crash, and nothing is left running.
TEST_P(StoppedInGameMode, DisplayIsNotHeld)
{
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    ASSERT_TRUE(waitForDrawing(display, surface, 5000)) << "the picture was not drawn";
    const pid_t viewer = run.pid;
    killViewer(&run, GetParam().signal);
    if (GetParam().signal == SIGTSTP) {
        pause(700);  // shows that it is not stopped
        ProcessEntry p;
        ASSERT_TRUE(readProcess(viewer, &p));
        EXPECT_NE(p.state, 'T') << "stopped by SIGTSTP";
        kill(viewer, SIGCONT);
        EXPECT_TRUE(waitForVideoMode(display, 640, 480, 0));
        quitGameModeWithEscape(surface, 1000);
    } else {
        EXPECT_TRUE(waitUntil(3000, [&] { return keyboardFree(server); }))
            << "the stopped viewer still holds the keyboard";
        EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, scaledMs(1000)))
            << "the desktop did not get its mode back";
        kill(viewer, SIGCONT);
        ASSERT_TRUE(waitViewer(&run, 10000)) << "the continued viewer did not end";
        EXPECT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
        EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 0));
    }
    std::vector<ProcessEntry> left;
    EXPECT_TRUE(nothingLeft(viewer, 1000, &left)) << ::testing::PrintToString(left);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedInGameMode,
                         ::testing::Values(StopCase{"sigtstp", SIGTSTP},
                                           StopCase{"sigstop", SIGSTOP}),
                         CaseName());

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
    const Window surface = waitForGameModeSurface(display, 15000);
    ASSERT_NE(surface, 0u);
    ASSERT_TRUE(waitForDrawing(display, surface, 5000)) << "the picture was not drawn";
    const pid_t viewer = run.pid;
    signalGroup(run, SIGHUP);
    pause(500);  // shows that SIGHUP does not end it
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
// a stream of keys, sleeps: no processor time, none of the viewer's sockets
// (its X connection would keep the viewer's grabs and windows alive after
// it; the guardian's own connection and its end of the viewer's pair are
// other sockets), and not the viewer's output files (which a reader of its
// output would wait on).
TEST_F(DesktopRestore, NothingBesideItWorksOrHoldsX)
{
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    ASSERT_TRUE(waitForDrawing(display, surface, 5000)) << "the picture was not drawn";
    const pid_t viewer = run.pid;
    const std::vector<ProcessEntry> beside = viewerOffspring(viewer);
    std::vector<long> ticks;
    ticks.reserve(beside.size());
    for (const ProcessEntry &p : beside)
        ticks.push_back(cpuTicks(p.pid));
    floodKeys(1000, 0);
    ASSERT_TRUE(viewerAlive(&run));
    const std::vector<std::string> viewerFiles = openFiles(viewer);
    for (size_t i = 0; i < beside.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(beside[i]));
        EXPECT_LE(cpuTicks(beside[i].pid) - ticks[i], 1);
        for (const std::string &file : openFiles(beside[i].pid)) {
            if (file.find("socket:") == 0) {
                EXPECT_EQ(std::count(viewerFiles.begin(), viewerFiles.end(), file), 0) << file;
            }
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
    const Window surface = waitForGameModeSurface(display, 15000);
    ASSERT_NE(surface, 0u);
    ASSERT_TRUE(waitForDrawing(display, surface, 5000)) << "the picture was not drawn";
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

// With too few descriptors left for the guardian's connection and pipe when
// Yes is answered (a process at its limit of open files), full-screen must
// not start without a guardian. The limit is set on the running viewer while
// it asks, its picture loaded, so that it leaves exactly `spare` descriptors
// free, besides what the question box gives back; for each, either the
// window comes, with the mode never switched, or full-screen with a guardian
// that brings the desktop back after SIGKILL. The fewest give the window.
TEST_F(DesktopRestore, NoGuardianNoFullScreen)
{
    // The sanitizer build's leak check at exit opens files of its own (the thread list, the
    // memory map its suppressions match library names in, a symbolizer), which this case may
    // leave it no descriptor for; a leak it then reports, or its failure, ends the viewer with
    // status 1 before standard output is flushed (seen once: status 1, no console text).
    // Every other case checks leaks.
    const std::string asanBefore = addAsanOption("detect_leaks=0");
    bool windowSeen = false;
    for (int spare = 0; spare <= 3; ++spare) {
        SCOPED_TRACE(std::to_string(spare) + " descriptors spare");
        const int readWatch = watchFileRead(dir + "/image.bmp");
        ASSERT_GE(readWatch, 0) << "no watch on the picture";
        ASSERT_TRUE(startViewer(&run, server, dir));
        const Window box = waitForQuestion(display, 15000);
        ASSERT_NE(box, 0u);
        // The picture loaded meanwhile, read and closed again, so that what is open is
        // what stays open.
        ASSERT_TRUE(waitForFileRead(readWatch, 10000)) << "the picture was not read";
        const pid_t viewer = run.pid;
        const std::vector<int> open = openFileNumbers(run.pid);
        // The limit under which exactly spare numbers are free: the number
        // of the next free one after them.
        int limit = 0;
        for (int freeBelow = 0;; ++limit) {
            const bool taken = std::count(open.begin(), open.end(), limit) > 0;
            if (!taken && freeBelow == spare)
                break;
            if (!taken)
                ++freeBelow;
        }
        const struct rlimit cap = {rlim_t(limit), rlim_t(limit)};
        ASSERT_EQ(prlimit(run.pid, RLIMIT_NOFILE, &cap, nullptr), 0) << strerror(errno);
        answerQuestion(display, box, Answer::KeyY);
        // Whichever comes first: game mode, or the window fitted to the
        // 200 x 100 picture (the game-mode surface carries the title too).
        Window window = 0;
        bool gameMode = false;
        ASSERT_TRUE(waitUntil(15000, [&] {
            gameMode = waitForVideoMode(display, 640, 480, 0);
            const Window found = waitForWindow(display, viewerTitle, 0);
            int x, y, width, height;
            if (found && windowGeometry(display, found, &x, &y, &width, &height) && width == 200 &&
                height == 100)
                window = found;
            return gameMode || window != 0;
        })) << "neither window nor game mode";
        if (!gameMode) {
            windowSeen = true;
            EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 0))
                << "the window came, but the mode was switched";
            EXPECT_TRUE(viewerOffspring(viewer).empty());
            // Not quitWithEscape: at its limit the sanitizer build's leak
            // check, which starts a symbolizer, warns on standard error.
            pressKey(display, window, XK_Escape);
            ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
            SCOPED_TRACE("the viewer's standard error: " + viewerStderr(run));
            expectConsole(viewerStdout(run), false);
        } else {
            // The guardian is started before the mode is switched.
            EXPECT_FALSE(viewerOffspring(viewer).empty()) << "game mode without a guardian";
            killViewer(&run, SIGKILL);
            ASSERT_TRUE(waitViewer(&run, 3000));
            EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
                << "the desktop was left in game mode";
        }
        std::vector<ProcessEntry> left;
        EXPECT_TRUE(nothingLeft(viewer, 1000, &left)) << ::testing::PrintToString(left);
        switchToDesktopMode();
    }
    EXPECT_TRUE(windowSeen) << "no limit left the viewer without a guardian";
    setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
}

// A key sent to one window, past the grabs of a viewer in full-screen (as
// a person's other input method would); GLUT and the question box take it
// like a typed one.
void sendKey(Display *display, Window window, unsigned long keysym)
{
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.keycode = XKeysymToKeycode(display, keysym);
        event.xkey.same_screen = True;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
}

// How the two viewers end, in order.
enum class Ending { FirstEscape, SecondEscape, FirstKilled, SecondKilled };

struct TwoViewerCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Ending first;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Ending second;
};

void PrintTo(const TwoViewerCase &c, std::ostream *out)
{
    *out << c.name;
}

class TwoViewers : public DesktopRestore, public ::testing::WithParamInterface<TwoViewerCase> {
protected:
    void TearDown() override
    {
        if (viewerAlive(&other)) {
            killViewer(&other, SIGKILL);
            waitViewer(&other, 5000);
        }
        DesktopRestore::TearDown();
        // Skipped where no server could start (not root): nothing to restore.
        if (display)
            switchToDesktopMode();
    }
    ViewerRun other;
};

// A second viewer answered Yes while the first shows full-screen gets its
// window (the first holds the keyboard and the pointer), and however the two
// end, the desktop comes back to its own mode once the first is gone, never
// to the first's game mode.
TEST_P(TwoViewers, DesktopModeComesBackInEveryOrder)
{
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    const std::string otherDir = dir + "/second";
    ASSERT_EQ(mkdir(otherDir.c_str(), 0755), 0);
    ASSERT_TRUE(writePicture(otherDir + "/image.bmp", patternPicture(120, 80, 24)));
    ASSERT_TRUE(startViewer(&other, server, otherDir));
    const Window box = waitForWindow(display, questionTitle, 15000);
    ASSERT_NE(box, 0u) << "the second viewer asked nothing";
    // Mapped and drawn, as a person would see it.
    ASSERT_TRUE(waitUntil(5000, [&] {
        int x, y;
        return findButton(display, box, 1, &x, &y);
    })) << "the second question was not drawn";
    sendKey(display, box, XK_y);
    const Window window = waitForWindow(display, viewerTitle, 5000, surface);
    ASSERT_NE(window, 0u) << "the second viewer did not take the window";
    EXPECT_TRUE(waitForVideoMode(display, 640, 480, 0)) << "the first one's game mode went";

    bool firstGone = false;
    for (Ending ending : {GetParam().first, GetParam().second}) {
        switch (ending) {
        case Ending::FirstEscape:
            pressKey(display, surface, XK_Escape);
            ASSERT_TRUE(waitViewer(&run, 10000));
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
            firstGone = true;
            break;
        case Ending::FirstKilled:
            killViewer(&run, SIGKILL);
            ASSERT_TRUE(waitViewer(&run, 5000));
            firstGone = true;
            break;
        case Ending::SecondEscape:
            sendKey(display, window, XK_Escape);
            ASSERT_TRUE(waitViewer(&other, 10000));
            EXPECT_TRUE(WIFEXITED(other.status) && WEXITSTATUS(other.status) == 1) << other.status;
            break;
        case Ending::SecondKilled:
            killViewer(&other, SIGKILL);
            ASSERT_TRUE(waitViewer(&other, 5000));
            break;
        }
        if (firstGone)
            EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
                << "the desktop did not get its mode back";
        else
            EXPECT_TRUE(waitForVideoMode(display, 640, 480, 0)) << "the first one's game mode went";
    }
    pause(300);  // shows that nothing changes the mode after both have ended
    EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 0))
        << "the desktop was put into another mode after both ended";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TwoViewers,
    ::testing::Values(
        TwoViewerCase{"first_escape_then_second", Ending::FirstEscape, Ending::SecondEscape},
        TwoViewerCase{"second_escape_then_first", Ending::SecondEscape, Ending::FirstEscape},
        TwoViewerCase{"first_killed_then_second", Ending::FirstKilled, Ending::SecondEscape},
        TwoViewerCase{"second_killed_then_first_killed", Ending::SecondKilled,
                      Ending::FirstKilled}),
    CaseName());

// A desktop set to 800 x 600 through RandR, as display settings panels set
// it: XF86VidMode, and with it freeglut, still tell 1024 x 768, a mode that
// no longer fits the screen. However full-screen ends, 800 x 600 comes
// back (read through XF86VidMode, which RandR's view would not show to be
// wrong).
// Each case on a server that has never seen a RandR mode set: what
// XF86VidMode tells after one depends on what the server went through
// before (its mode list grows with RandR's probes).
class FreshXorg : public DesktopRestore {
protected:
    void SetUp() override
    {
        static bool first = true;
        if (!first && skipReason.empty()) {
            stopSession();
            startSession(Server::Xorg);
        }
        first = false;
        DesktopRestore::SetUp();
    }
    void TearDown() override
    {
        DesktopRestore::TearDown();
        if (display)
            resetDesktopThroughRandr();
    }
};

class RandrDesktop : public FreshXorg, public ::testing::WithParamInterface<bool> {};

TEST_P(RandrDesktop, ItsModeComesBack)
{
    const bool killed = GetParam();
    ASSERT_TRUE(runXrandr({"-s", "800x600"})) << "xrandr -s 800x600 failed";
    ASSERT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 0))
        << "XF86VidMode already tells 800 x 600: the case is not what it is meant to be";
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    int width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    const pid_t viewer = run.pid;
    if (killed) {
        killViewer(&run, SIGKILL);
        ASSERT_TRUE(waitViewer(&run, 5000));
    } else {
        pressKey(display, surface, XK_Escape);
        ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
        expectConsole(viewerStdout(run), false);
        EXPECT_EQ(viewerStderr(run), "");
    }
    EXPECT_TRUE(waitForVideoMode(display, 800, 600, 1000))
        << "the desktop did not get its 800 x 600 back";
    std::vector<ProcessEntry> left;
    EXPECT_TRUE(nothingLeft(viewer, 1000, &left)) << ::testing::PrintToString(left);
}

INSTANTIATE_TEST_SUITE_P(Endings, RandrDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "sigkill" : "escape");
                         });

// What another client changes through RandR during game mode.
struct ChangeCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    bool outputOff;  // else the size, to 800 x 600
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    bool gameModeBefore;  // one game mode run and ended on the server first
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    int readingMs;  // the question read this long: the picture window made before the Yes
};

void PrintTo(const ChangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class OtherClientChanges : public FreshXorg, public ::testing::WithParamInterface<ChangeCase> {
protected:
    void TearDown() override
    {
        if (display && output.on == false && !output.name.empty())
            runXrandr({"--output", output.name, "--auto"});
        FreshXorg::TearDown();
    }
    RandrOutput output;

    // RandR shows what the other client set, and XF86VidMode the same mode.
    bool showsWhatItSet(std::string *seen)
    {
        int w = 0, h = 0;
        const bool vidMode = currentVideoMode(display, &w, &h);
        RandrOutput now;
        const bool randr = readRandrOutput(display, &now);
        *seen = "RandR " +
                (now.on ? std::to_string(now.width) + "x" + std::to_string(now.height)
                        : std::string("off")) +
                ", XF86VidMode " + (vidMode ? std::to_string(w) + "x" + std::to_string(h) : "-");
        if (!randr)
            return false;
        if (GetParam().outputOff)
            return !now.on;
        return now.on && now.width == 800 && now.height == 600 && vidMode && w == 800 && h == 600;
    }
};

// Another client sets the size to 800 x 600, or turns the output off, while
// the viewer is full-screen: the viewer leaves game mode for its window,
// which gets the focus, and puts back nothing that client set, neither
// then nor after ESC nor once its guardian has gone; RandR and XF86VidMode
// tell the same mode.
TEST_P(OtherClientChanges, WhatItSetIsKept)
{
    if (GetParam().gameModeBefore) {
        const Window before = enterGameMode(Answer::KeyY);
        ASSERT_NE(before, 0u);
        quitGameModeWithEscape(before, 1000);
    }
    ASSERT_TRUE(readRandrOutput(display, &output)) << "RandR tells no output";
    const Window surface = enterGameMode(Answer::KeyY, GetParam().readingMs);
    ASSERT_NE(surface, 0u);
    int width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    const pid_t viewer = run.pid;
    if (GetParam().outputOff) {
        ASSERT_TRUE(runXrandr({"--output", output.name, "--off"}));
        output.on = false;
    } else {
        ASSERT_TRUE(runXrandr({"-s", "800x600"}));
    }
    const Window window = waitForWindow(display, viewerTitle, 5000, surface);
    ASSERT_NE(window, 0u) << "the viewer stayed in game mode";
    Window focus = None;
    EXPECT_TRUE(waitUntil(2000,
                          [&] {
                              int revert;
                              XGetInputFocus(display, &focus, &revert);
                              return focus == window;
                          }))
        << "the window that replaced game mode has no focus: " << focus;
    std::string seen;
    EXPECT_TRUE(waitUntil(1000, [&] { return showsWhatItSet(&seen); }))
        << "after game mode: " << seen;
    pause(300);  // shows that nothing puts the desktop back meanwhile
    EXPECT_TRUE(showsWhatItSet(&seen)) << "a moment after game mode: " << seen;
    pressKey(display, window, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    std::vector<ProcessEntry> left;
    EXPECT_TRUE(nothingLeft(viewer, 3000, &left)) << ::testing::PrintToString(left);
    EXPECT_TRUE(showsWhatItSet(&seen)) << "after the viewer: " << seen;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OtherClientChanges,
    ::testing::Values(ChangeCase{"size_800x600", false, false, 0},
                      ChangeCase{"output_off", true, false, 0},
                      ChangeCase{"output_off_after_a_game_mode", true, true, 0},
                      ChangeCase{"size_800x600_after_reading", false, false, 1000}),
    CaseName());

// Every top-level window named name.
std::vector<Window> windowsNamed(Display *display, const char *name)
{
    std::vector<Window> found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && windowName(display, children[i]) == name)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

// Which of two viewers ends first, and how.
enum class FirstEnd { FullScreenEscape, WindowEscape, FullScreenKilled, WindowKilled };

struct TogetherCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    FirstEnd first;
};

void PrintTo(const TogetherCase &c, std::ostream *out)
{
    *out << c.name;
}

class AnsweredTogether : public DesktopRestore, public ::testing::WithParamInterface<TogetherCase> {
protected:
    void TearDown() override
    {
        for (ViewerRun *r : {&first, &second})
            if (viewerAlive(r)) {
                killViewer(r, SIGKILL);
                waitViewer(r, 5000);
            }
        DesktopRestore::TearDown();
        if (display)
            switchToDesktopMode();
    }
    ViewerRun first, second;
};

// Two viewers answered Yes within a millisecond or two of each other: one
// takes full-screen and the other its window at once, fitted to its own
// picture; the display is at 640 x 480 exactly while the full-screen one
// runs, whichever ends first and however.
TEST_P(AnsweredTogether, OneFullScreenAndTheDesktopBackAfterIt)
{
    const TestPicture pictures[2] = {patternPicture(200, 100, 24), patternPicture(120, 80, 24)};
    ViewerRun *runs[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        const std::string viewerDir = dir + "/viewer" + std::to_string(i);
        ASSERT_EQ(mkdir(viewerDir.c_str(), 0755), 0);
        ASSERT_TRUE(writePicture(viewerDir + "/image.bmp", pictures[i]));
        ASSERT_TRUE(startViewer(runs[i], server, viewerDir));
    }
    std::vector<Window> boxes;
    waitUntil(15000, [&] {
        boxes = windowsNamed(display, questionTitle);
        return boxes.size() >= 2;
    });
    ASSERT_EQ(boxes.size(), 2u) << "the two viewers did not both ask";
    // Drawn, as a person would see them: the box on top, as the other, in the same place
    // under it, is never exposed.
    ASSERT_TRUE(waitUntil(5000, [&] {
        int x, y;
        return findButton(display, boxes[0], 1, &x, &y) || findButton(display, boxes[1], 1, &x, &y);
    })) << "neither question was drawn";
    sendKey(display, boxes[0], XK_y);
    sendKey(display, boxes[1], XK_y);

    // The windowed one is told by its window, at its own picture's size.
    int windowed = -1;
    Window window = 0;
    waitUntil(15000, [&] {
        for (Window w : windowsNamed(display, viewerTitle)) {
            int x, y, width, height;
            if (!windowGeometry(display, w, &x, &y, &width, &height))
                continue;
            for (int i = 0; i < 2; ++i)
                if (width == pictures[i].width && height == pictures[i].height) {
                    windowed = i;
                    window = w;
                }
        }
        return windowed >= 0;
    });
    ASSERT_GE(windowed, 0) << "neither viewer took its window";
    ASSERT_TRUE(waitForVideoMode(display, 640, 480, 5000)) << "neither viewer took full-screen";
    ViewerRun *fullRun = runs[1 - windowed];
    ViewerRun *windowRun = runs[windowed];
    const Window surface = waitForOtherWindow(display, window, 5000);
    ASSERT_NE(surface, 0u);

    const FirstEnd end = GetParam().first;
    const bool fullScreenFirst =
        end == FirstEnd::FullScreenEscape || end == FirstEnd::FullScreenKilled;
    const bool killed = end == FirstEnd::FullScreenKilled || end == FirstEnd::WindowKilled;
    for (int step = 0; step < 2; ++step) {
        const bool fullScreenNow = (step == 0) == fullScreenFirst;
        ViewerRun *ending = fullScreenNow ? fullRun : windowRun;
        if (killed && step == 0)
            killViewer(ending, SIGKILL);
        else if (fullScreenNow)
            pressKey(display, surface, XK_Escape);
        else
            sendKey(display, window, XK_Escape);
        ASSERT_TRUE(waitViewer(ending, 10000)) << "a viewer did not end";
        if (fullScreenNow) {
            EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
                << "the desktop did not get its mode back after the full-screen viewer";
        } else {
            // Shows that nothing happens: the full-screen one's mode stays.
            pause(300);
            if (step == 0) {
                EXPECT_TRUE(waitForVideoMode(display, 640, 480, 0))
                    << "the full-screen viewer's mode went with the windowed one";
            }
        }
        if (step == 1 || fullScreenNow) {
            // Shows that nothing happens: no mode of a viewer comes back.
            pause(300);
            EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 0))
                << "the display is at another mode with no viewer in full-screen";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AnsweredTogether,
    ::testing::Values(TogetherCase{"full_screen_escape_first", FirstEnd::FullScreenEscape},
                      TogetherCase{"window_escape_first", FirstEnd::WindowEscape},
                      TogetherCase{"full_screen_killed_first", FirstEnd::FullScreenKilled},
                      TogetherCase{"window_killed_first", FirstEnd::WindowKilled}),
    CaseName());

// The viewer's windows but except: its window, told by the picture's size,
// and its game-mode surface.
struct ViewerWindows {
    Window window = 0;
    Window surface = 0;
};

// Notes those shown now; true once either is known.
bool lookForWindows(Display *display, Window except, int width, int height, ViewerWindows *seen)
{
    for (Window shown : windowsNamed(display, viewerTitle)) {
        int x, y, w, h;
        if (shown != except && windowGeometry(display, shown, &x, &y, &w, &h))
            (w == width && h == height ? seen->window : seen->surface) = shown;
    }
    return seen->window || seen->surface;
}

// A second viewer answered Yes the moment the first, full-screen, is killed
// (its turn just let go, its guardian about to put the desktop back): the
// second waits for that restore and then takes full-screen, which nothing
// takes away; after its ESC the desktop has its own mode.
TEST_F(DesktopRestore, YesJustAfterAnotherIsKilled)
{
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Window first = enterGameMode(Answer::KeyY);
        ASSERT_NE(first, 0u);
        ASSERT_TRUE(waitForDrawing(display, first, 5000)) << "the picture was not drawn";
        const pid_t firstPid = run.pid;
        ViewerRun second;
        const std::string secondDir = dir + "/second" + std::to_string(round);
        ASSERT_EQ(mkdir(secondDir.c_str(), 0755), 0);
        ASSERT_TRUE(writePicture(secondDir + "/image.bmp", patternPicture(120, 80, 24)));
        ASSERT_TRUE(startViewer(&second, server, secondDir));
        Window box = 0;
        ASSERT_TRUE(waitUntil(15000, [&] {
            box = waitForWindow(display, questionTitle, 0);
            int x, y;
            return box && findButton(display, box, 1, &x, &y);
        })) << "the second viewer asked nothing";
        killViewer(&run, SIGKILL);
        sendKey(display, box, XK_y);
        ASSERT_TRUE(waitViewer(&run, 5000));
        ViewerWindows seen;
        EXPECT_TRUE(waitUntil(10000, [&] {
            return lookForWindows(display, first, 120, 80, &seen) &&
                   (seen.window || waitForVideoMode(display, 640, 480, 0));
        })) << "neither window nor game mode";
        // A second more: the window, if game mode is taken away under it.
        waitUntil(1000,
                  [&] { return lookForWindows(display, first, 120, 80, &seen) && seen.window; });
        const Window window = seen.window, surface = seen.surface;
        EXPECT_EQ(window, 0u) << "the second viewer got its window";
        EXPECT_NE(surface, 0u) << "the second viewer did not go full-screen";
        EXPECT_TRUE(waitForVideoMode(display, 640, 480, 0)) << "not in game mode";
        if (window)
            sendKey(display, window, XK_Escape);
        else if (surface)
            pressKey(display, surface, XK_Escape);
        ASSERT_TRUE(waitViewer(&second, 10000)) << "the second viewer did not end on ESC";
        EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 1) << second.status;
        EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
            << "the desktop did not get its mode back";
        std::vector<ProcessEntry> left;
        EXPECT_TRUE(nothingLeft(firstPid, 1000, &left)) << ::testing::PrintToString(left);
        EXPECT_TRUE(nothingLeft(second.pid, 1000, &left)) << ::testing::PrintToString(left);
        switchToDesktopMode();
    }
}

// A published desktop mode that is not a running guardian's own record, and
// (the control) one that is. A guardian's record is kept on a window of its
// own connection, which owns the selection of the record's name: the X
// server takes both away when that connection ends. A record on the root
// window, where earlier viewers kept it with only a PID to vouch for it,
// is never taken.
enum class Forgery { ModeTheServerLacks, Truncated, DeadGuardian, LiveUnrelatedPid, Genuine };

struct ForgeryCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Forgery forgery;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    bool onOwnedWindow;  // on a window of ours that owns the selection, else on the root
};

void PrintTo(const ForgeryCase &c, std::ostream *out)
{
    *out << c.name;
}

const char *const recordName = "_RAVELINTH_DESKTOP_MODE";

// The published record as the viewer writes it, for XF86VidMode's mode.
std::string modeRecord(pid_t guardian, const XF86VidModeModeInfo &m)
{
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    char text[512];
    snprintf(
        text, sizeof text,
        "ravelinth-desktop-mode-1 %d %s 0 0 0 0 0 0 %u %u 0 0 %u %u %u %u %u %u %u %u %u %u %u "
        "0 0",
        int(guardian), host, m.hdisplay, m.vdisplay, m.dotclock, m.hdisplay, m.hsyncstart,
        m.hsyncend, m.htotal, m.hskew, m.vdisplay, m.vsyncstart, m.vsyncend, m.vtotal, m.flags);
    return text;
}

// The record on window, or "".
std::string recordOn(Display *display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, recordName, False), 0, 256, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    std::string text =
        data && format == 8 ? std::string(reinterpret_cast<char *>(data), count) : "";
    if (data)
        XFree(data);
    return text;
}

Window recordOwner(Display *display)
{
    return XGetSelectionOwner(display, XInternAtom(display, recordName, False));
}

void putRecord(Display *display, Window window, const std::string &record)
{
    XChangeProperty(display, window, XInternAtom(display, recordName, False), XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(record.data()),
                    int(record.size()));
    XSync(display, False);
}

class ForgedRecord : public DesktopRestore, public ::testing::WithParamInterface<ForgeryCase> {
protected:
    void TearDown() override
    {
        DesktopRestore::TearDown();
        if (display) {
            XDeleteProperty(display, DefaultRootWindow(display),
                            XInternAtom(display, recordName, False));
            if (owner)
                XDestroyWindow(display, owner);
            resetDesktopThroughRandr();
        }
    }
    Window owner = 0;
};

// The screen is left at 640 x 480 and a desktop mode is published that no
// running guardian of ours wrote, naming 800 x 600 (a mode the session never
// had): the viewer ignores it, records the desktop's own mode, and that is
// what comes back after ESC; the forged record does not stay. A record on
// the root naming a process that runs (PID 1) is no better than one naming a
// dead one. The control: a whole record kept by a live connection is taken.
TEST_P(ForgedRecord, IsIgnored)
{
    // A RandR query first, so that XF86VidMode lists every mode of the output.
    ASSERT_TRUE(runXrandr({"-q"}));
    int count = 0;
    XF86VidModeModeInfo **modes = nullptr;
    ASSERT_TRUE(XF86VidModeGetAllModeLines(display, DefaultScreen(display), &count, &modes));
    XF86VidModeModeInfo other{};
    for (int i = 0; i < count; ++i)
        if (modes[i]->hdisplay == 800 && modes[i]->vdisplay == 600)
            other = *modes[i];
    XFree(modes);
    ASSERT_EQ(other.hdisplay, 800) << "the server lists no 800 x 600 mode";
    // A PID that was alive a moment ago and is not now.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    int status;
    waitpid(dead, &status, 0);

    std::string record;
    switch (GetParam().forgery) {
    case Forgery::ModeTheServerLacks:
        other.dotclock += 1;  // a mode of timings the server never listed
        record = modeRecord(getpid(), other);
        break;
    case Forgery::Truncated:
        record = modeRecord(getpid(), other);
        record.resize(record.size() - 4);
        break;
    case Forgery::DeadGuardian:
        record = modeRecord(dead, other);
        break;
    case Forgery::LiveUnrelatedPid:
        record = modeRecord(1, other);
        break;
    case Forgery::Genuine:
        record = modeRecord(getpid(), other);
        break;
    }
    ASSERT_TRUE(switchToVideoMode(display, 640, 480));
    const Window root = DefaultRootWindow(display);
    if (GetParam().onOwnedWindow) {
        XSetWindowAttributes attributes{};
        owner = XCreateWindow(display, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                              &attributes);
        putRecord(display, owner, record);
        XSetSelectionOwner(display, XInternAtom(display, recordName, False), owner, CurrentTime);
        XSync(display, False);
        ASSERT_EQ(recordOwner(display), owner);
    } else {
        putRecord(display, root, record);
    }

    start(Answer::KeyY);
    ASSERT_FALSE(HasFatalFailure());
    // The mode is 640 x 480 already: the surface is told by its size.
    const Window surface = waitForGameModeSurface(display, 15000, owner);
    ASSERT_NE(surface, 0u) << "no game-mode surface";
    // The viewer's guardian publishes its own record in its place.
    EXPECT_TRUE(waitUntil(5000, [&] {
        return recordOn(display, root).empty() && recordOwner(display) != owner &&
               recordOwner(display) != None;
    })) << "the forged record stayed published, or the guardian published none";
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    if (GetParam().forgery == Forgery::Genuine) {
        EXPECT_TRUE(waitForVideoMode(display, 800, 600, 1000))
            << "a running guardian's record was not taken";
    } else {
        EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
            << "the desktop did not get its own mode back";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forgeries, ForgedRecord,
    ::testing::Values(ForgeryCase{"mode_the_server_lacks", Forgery::ModeTheServerLacks, true},
                      ForgeryCase{"truncated", Forgery::Truncated, true},
                      ForgeryCase{"dead_guardian", Forgery::DeadGuardian, false},
                      ForgeryCase{"live_unrelated_pid", Forgery::LiveUnrelatedPid, false},
                      ForgeryCase{"running_guardian_is_trusted", Forgery::Genuine, true}),
    CaseName());

// The guardian killed on its own (the one case it cannot cover): its record
// goes with its connection at once, and ESC still gives the desktop back,
// from the viewer itself.
TEST_F(DesktopRestore, KilledGuardianLeavesNoRecord)
{
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    ASSERT_TRUE(waitForDrawing(display, surface, 5000)) << "the picture was not drawn";
    const Window root = DefaultRootWindow(display);
    EXPECT_TRUE(recordOwner(display) != None || !recordOn(display, root).empty())
        << "no record published";
    const std::vector<ProcessEntry> beside = viewerOffspring(run.pid);
    ASSERT_EQ(beside.size(), 1u) << ::testing::PrintToString(beside);
    kill(beside[0].pid, SIGKILL);
    EXPECT_TRUE(waitUntil(1000, [&] {
        return recordOwner(display) == None && recordOn(display, root).empty();
    })) << "the killed guardian's record stayed";
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
        << "the desktop did not get its mode back";
}

// Started in the background of an interactive shell on a terminal set to
// stop background writers (stty tostop), the viewer still writes its console
// text in full-screen instead of stopping there with the display held, and
// ESC ends it as always.
TEST_F(DesktopRestore, BackgroundOfAStoppingTerminal)
{
    int master = -1;
    const pid_t shell = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        setenv("DISPLAY", server.name.c_str(), 1);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        // Job control on: the viewer runs in a process group of its own,
        // not the terminal's foreground one.
        const std::string script = std::string("set -m; stty tostop; '") + RAVELINTH_BINARY +
                                   "' & wait $!; echo STATUS=$?";
        execl("/bin/bash", "bash", "--norc", "--noprofile", "-c", script.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::string text;
    // Reads what the terminal shows until want appears, within timeoutMs.
    auto waitForText = [&](const char *want, int timeoutMs) {
        const long long end = nowMs() + scaledMs(timeoutMs);
        while (text.find(want) == std::string::npos && nowMs() < end) {
            pollfd readable = {master, POLLIN, 0};
            if (poll(&readable, 1, 50) > 0) {
                char buffer[4096];
                const ssize_t n = read(master, buffer, sizeof buffer);
                if (n > 0)
                    text.append(buffer, size_t(n));
            }
        }
        return text.find(want) != std::string::npos;
    };
    const Window box = waitForQuestion(display, 15000);
    EXPECT_NE(box, 0u);
    if (box) {
        answerQuestion(display, box, Answer::KeyY);
        const Window surface = waitForGameModeSurface(display, 15000);
        EXPECT_NE(surface, 0u) << "no game mode";
        EXPECT_TRUE(waitForText("Touches :", 5000))
            << "the viewer did not write its console text: " << text;
        if (surface)
            pressKey(display, surface, XK_Escape);
        EXPECT_TRUE(waitForText("STATUS=1", 10000)) << "the viewer did not end on ESC: " << text;
        EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000));
    }
    // Whatever is left of the shell's job (a stopped viewer) comes to us
    // once the shell is gone, and goes.
    kill(shell, SIGKILL);
    int status;
    waitpid(shell, &status, 0);
    std::vector<ProcessEntry> left;
    nothingLeft(shell, 1000, &left);
    close(master);
    switchToDesktopMode();
}

// A viewer and its guardian both killed (the one case nothing can cover)
// leave the display at 640 x 480. The next viewer that goes full-screen must
// not take that for the desktop's mode: after it, the desktop's own comes back.
TEST_F(DesktopRestore, NextViewerMendsAModeLeftBehind)
{
    const Window first = enterGameMode(Answer::KeyY);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(waitForDrawing(display, first, 5000)) << "the picture was not drawn";
    for (const ProcessEntry &p : viewerOffspring(run.pid))
        kill(p.pid, SIGKILL);
    killViewer(&run, SIGKILL);
    ASSERT_TRUE(waitViewer(&run, 5000));
    std::vector<ProcessEntry> left;
    EXPECT_TRUE(nothingLeft(run.pid, 1000, &left)) << ::testing::PrintToString(left);
    ASSERT_TRUE(waitForVideoMode(display, 640, 480, 0)) << "nothing was left behind to mend";

    // The mode is 640 x 480 already: the surface is told by its size, not by
    // a mode switch, once the question has gone.
    start(Answer::KeyY);
    ASSERT_FALSE(HasFatalFailure());
    const Window surface = waitForGameModeSurface(display, 15000);
    ASSERT_NE(surface, 0u) << "no game-mode surface";
    ASSERT_TRUE(waitForDrawing(display, surface, 5000)) << "the picture was not drawn";
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
        << "the desktop was left at the mode the killed viewer left";
    switchToDesktopMode();
}

}  // namespace
