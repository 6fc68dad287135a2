// Full-screen on a real Xorg server (dummy video driver, 1024 x 768 desktop
// with a 640 x 480 mode): however the viewer ends, the desktop gets its mode
// back, the viewer ends the way it was ended, and nothing it started is left
// running. Each case runs the real viewer; the cases that race the signal
// against a stream of key events repeat for a bounded time, since one lucky
// run proves little.
#include "processes.h"
#include "viewer_session.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/xf86vmode.h>
#include <X11/keysym.h>
#include <dirent.h>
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

    void switchToDesktopMode() { switchToVideoMode(display, desktopWidth, desktopHeight); }

    // True once the viewer has read image.bmp and closed it again.
    bool pictureRead(pid_t viewer)
    {
        struct stat st;
        if (stat((dir + "/image.bmp").c_str(), &st) != 0)
            return false;
        const bool read =
            st.st_atim.tv_sec > st.st_mtim.tv_sec ||
            (st.st_atim.tv_sec == st.st_mtim.tv_sec && st.st_atim.tv_nsec > st.st_mtim.tv_nsec);
        const std::vector<std::string> files = openFiles(viewer);
        return read && std::none_of(files.begin(), files.end(), [&](const std::string &file) {
                   return file == dir + "/image.bmp";
               });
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
        if (!waitForVideoMode(display, 640, 480, scaledMs(15000)))
            return "no game mode";
        const Window surface = waitForOtherWindow(display, 0, 15000);
        if (!surface)
            return "no game-mode surface";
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
    // What stops an application's every process at once: only SIGKILL of
    // the guardian itself is beyond help.
    for (int s : {SIGTERM, SIGHUP, SIGINT})
        cases.push_back({s, false, Receivers::EveryProcess});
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
// a stream of keys, sleeps: no processor time, no X connection (which would
// keep the viewer's grabs and windows alive after it), and not the viewer's
// output files (which a reader of its output would wait on).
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
    const Window surface = waitForOtherWindow(display, 0, 15000);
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
    bool windowSeen = false;
    for (int spare = 0; spare <= 3; ++spare) {
        SCOPED_TRACE(std::to_string(spare) + " descriptors spare");
        ASSERT_TRUE(startViewer(&run, server, dir));
        const Window box = waitForQuestion(display, 15000);
        ASSERT_NE(box, 0u);
        // The picture loaded meanwhile: read (its access time moves past
        // its change) and closed again. Where the file system keeps no
        // access times, the second allowed is the load's time.
        const pid_t viewer = run.pid;
        waitUntil(1000, [&] { return pictureRead(viewer); });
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
    Window box = 0;
    for (int waited = 0; waited < 15000 && !box; waited += 50) {
        box = waitForWindow(display, questionTitle, 0);
        if (!box)
            pause(50);
    }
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
    Window surface = 0;
    for (int waited = 0; waited < 15000 && !surface; waited += 50) {
        const Window found = waitForOtherWindow(display, 0, 0);
        int x, y, width, height;
        if (found && windowName(display, found) != questionTitle &&
            windowGeometry(display, found, &x, &y, &width, &height) && width >= 640)
            surface = found;
        else
            pause(50);
    }
    ASSERT_NE(surface, 0u) << "no game-mode surface";
    ASSERT_TRUE(waitForDrawing(display, surface, 5000)) << "the picture was not drawn";
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
        << "the desktop was left at the mode the killed viewer left";
    switchToDesktopMode();
}

}  // namespace
