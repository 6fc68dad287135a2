/*
 * Runs a suite's X server and, for one test at a time, a viewer in a fresh folder that is driven
 * with synthetic input and checked by its windows, exit status and output. startSession fills the
 * static server, display and serverDir that the tests share, and has to come before the first
 * test; stopSession takes them down again. skipReason carries the outcome from one stage to the
 * next: SetUp skips while it holds text. Within a test, start leads to launch or enterGameMode,
 * which hand back the window that the quit methods send ESC to.
 */
#include "viewer_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

const char *const viewerTitle = "Ravelinth (Quessart Lanvel)";
const char *const questionTitle = "Start FullScreen?";

XServer ViewerSession::server;
ViewerRun ViewerSession::windowManager;
std::string ViewerSession::serverDir;
Display *ViewerSession::display = nullptr;
std::string ViewerSession::skipReason;

namespace {

const char *const xorgConfig = RAVELINTH_XORG_CONFIG;
const char *const twoMonitorConfig = RAVELINTH_TWO_MONITOR_CONFIG;
const char *const twoScreenConfig = RAVELINTH_TWO_SCREEN_CONFIG;

// Debian 12's dummy driver makes one output however wide its screen, so the
// two monitors are RandR 1.5 monitors laid over it, as xrandr --setmonitor
// does for a desk whose monitors the driver cannot tell apart.
bool splitIntoTwoMonitors(const XServer &server, const std::string &dir)
{
    // Each geometry is width in pixels/millimetres x height in pixels/millimetres + x + y, so
    // RIGHT begins at x 1920, where LEFT ends, and the pair covers 3840 x 1080.
    const std::vector<std::vector<std::string>> commands = {
        {RAVELINTH_XRANDR, "--setmonitor", "LEFT", "1920/508x1080/286+0+0", "DUMMY0"},
        {RAVELINTH_XRANDR, "--setmonitor", "RIGHT", "1920/508x1080/286+1920+0", "none"},
    };
    for (const auto &command : commands) {
        ViewerRun xrandr;
        if (!startProgram(&xrandr, server, dir, command, dir) || !waitViewer(&xrandr, 10000) ||
            !WIFEXITED(xrandr.status) || WEXITSTATUS(xrandr.status) != 0)
            return false;
    }
    return true;
}

// Starts openbox and waits until it has finished starting: it names its
// check window on the root (_NET_SUPPORTING_WM_CHECK) early, while a window
// mapped before its start-up ends may be left unmanaged and unmapped; the
// work area (_NET_WORKAREA) is set once start-up is done.
bool startOpenbox(const XServer &server, const std::string &dir, Display *display,
                  ViewerRun *windowManager)
{
    if (!startProgram(windowManager, server, dir, {RAVELINTH_OPENBOX, "--sm-disable"}, dir))
        return false;
    bool ready = false;
    // Ends early when openbox exits, with ready still false. The property holds four numbers per
    // desktop and the request is capped at four, so the test for 4 holds with several desktops
    // too.
    waitUntil(10000, [&] {
        ready = rootPropertyCount(display, "_NET_WORKAREA", XA_CARDINAL, 4) == 4;
        return ready || !viewerAlive(windowManager);
    });
    return ready;
}

// Windows come and go under our feet (the question closes, the viewer
// exits); a request on one that just went is no failure of the test.
int ignoreXError(Display *, XErrorEvent *)
{
    // Xlib's default handler would end the test program here. With this one, a failed request
    // shows up as the zero or null result of the call, which the harness checks.
    return 0;
}

}  // namespace

Window answerUntilAnswered(Display *display, Window box, Answer answer)
{
    Window window = 0;
    // A timeout of 0 looks once, so the answer goes out only while the question found is still
    // box. Each attempt then waits up to 5 seconds for the picture window before the next one
    // types again.
    for (int attempt = 0; attempt < 3 && !window; ++attempt) {
        if (waitForWindow(display, questionTitle, 0) == box)
            answerQuestion(display, box, answer);
        window = waitForWindow(display, viewerTitle, 5000);
    }
    return window;
}

void ViewerSession::startSession(Server kind)
{
    // Set before the first check and cleared only on the last line, so a failed assertion below,
    // which returns from here, leaves a reason behind and the tests skip instead of running
    // without a server.
    skipReason = "no X server for this suite";
    const bool xorg = kind == Server::Xorg || kind == Server::XorgDepth24 ||
                      kind == Server::XorgTwoMonitors || kind == Server::XorgTwoScreens;
    if (xorg && geteuid() != 0) {
        skipReason = "Xorg with the dummy driver needs root here; its tests skipped";
        return;
    }
    if (xorg && access("/usr/lib/xorg/modules/drivers/dummy_drv.so", R_OK) != 0) {
        skipReason = "the Xorg dummy driver is not installed; its tests skipped";
        return;
    }
    if (kind == Server::XorgTwoMonitors && !*RAVELINTH_XRANDR) {
        skipReason = "xrandr (x11-xserver-utils) is not installed; two monitors untried";
        return;
    }
    if (kind == Server::XvfbOpenbox && !*RAVELINTH_OPENBOX) {
        skipReason = "openbox is not installed; the runs under a window manager skipped";
        return;
    }
    serverDir = makeTempDir();
    const bool two = kind == Server::XorgTwoMonitors;
    if (xorg) {
        const char *config = kind == Server::XorgTwoScreens ? twoScreenConfig
                             : two                          ? twoMonitorConfig
                                                            : xorgConfig;
        ASSERT_TRUE(startXorg(&server, serverDir, config, kind == Server::XorgDepth24 ? 24 : 0))
            << "Xorg did not start; see " << serverDir << "/Xorg.log";
        if (two) {
            ASSERT_TRUE(splitIntoTwoMonitors(server, serverDir)) << "xrandr --setmonitor failed";
        }
    } else {
        ASSERT_TRUE(startXvfb(&server, serverDir)) << "Xvfb did not start";
    }
    display = XOpenDisplay(server.name.c_str());
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(ignoreXError);
    if (kind == Server::XvfbOpenbox) {
        ASSERT_TRUE(startOpenbox(server, serverDir, display, &windowManager))
            << "openbox did not start; see " << serverDir << "/stderr.txt";
    }
    skipReason.clear();
}

bool ViewerSession::openboxInstalled()
{
    return *RAVELINTH_OPENBOX != 0;
}

bool ViewerSession::runOpenbox()
{
    // Uses the session's server and display, so startSession must have succeeded first. The
    // process is kept in windowManager, where stopSession finds it and viewerOffspring knows to
    // leave it out.
    return openboxInstalled() && startOpenbox(server, serverDir, display, &windowManager);
}

void ViewerSession::stopSession()
{
    // The order matters: the window manager is stopped while its server still runs, our connection
    // is closed before the server goes, since Xlib ends the program when it notices a lost
    // connection, and the folder goes last because the server's logs are in it.
    if (viewerAlive(&windowManager)) {
        killViewer(&windowManager, SIGTERM);
        waitViewer(&windowManager, 5000);
    }
    if (display)
        XCloseDisplay(display);
    display = nullptr;
    stopServer(&server);
    removeTree(serverDir);
    serverDir.clear();
}

void ViewerSession::SetUp()
{
    if (!skipReason.empty())
        GTEST_SKIP() << skipReason;
    dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
}

void ViewerSession::TearDown()
{
    // A test that failed half-way leaves its viewer running. It is killed and reaped before the
    // folder it works in is removed; after a skip dir is empty and removeTree returns at once.
    if (viewerAlive(&run)) {
        killViewer(&run, SIGKILL);
        waitViewer(&run, 5000);
    }
    removeTree(dir);
}

void ViewerSession::start(Answer answer, int readingMs)
{
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u) << "no window titled " << questionTitle;
    if (readingMs > 0)
        pause(scaledMs(readingMs));
    answerQuestion(display, box, answer);
}

Window ViewerSession::launch(Answer answer, int readingMs)
{
    start(answer, readingMs);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    EXPECT_NE(window, 0u) << "no window titled " << viewerTitle;
    return window;
}

Window ViewerSession::enterGameMode(Answer answer, int readingMs)
{
    start(answer, readingMs);
    const Window surface = waitForGameModeSurface(display, 15000);
    if (surface == 0)
        ADD_FAILURE() << "no game mode or no game-mode surface";
    return surface;
}

Window ViewerSession::launchShowing(const TestPicture &picture, Storage storage)
{
    // The picture has to be in place before launch, which starts the viewer in this same folder.
    if (!writePicture(dir + "/image.bmp", picture, storage)) {
        ADD_FAILURE() << "cannot write " << dir << "/image.bmp";
        return 0;
    }
    const Window window = launch();
    if (window == 0)
        return 0;
    if (!waitForSize(display, window, picture.width, picture.height, 10000)) {
        ADD_FAILURE() << "the window did not take the picture's size";
        return 0;
    }
    expectFrameSoon(display, window, picture);
    return window;
}

void ViewerSession::quitWithEscape(Window window, bool loadFailed)
{
    pressKey(display, window, XK_Escape);
    // The status and the output files are read only after the viewer has been waited for, when it
    // can write no more. A normal exit is checked before WEXITSTATUS, which means nothing after a
    // death by signal.
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    expectConsole(viewerStdout(run), loadFailed);
    EXPECT_EQ(viewerStderr(run), "");
}

void ViewerSession::quitGameModeWithEscape(Window surface, int modeBackMs)
{
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    int width = 0, height = 0;
    // waitForVideoMode looks at least once, so a modeBackMs of 0 demands that the mode is back
    // already. The time counts from the end of the viewer, not from the key press, and is not
    // stretched.
    EXPECT_TRUE(waitForVideoMode(display, desktopModeWidth, desktopModeHeight, modeBackMs))
        << "the desktop was left in "
        << (currentVideoMode(display, &width, &height)
                ? std::to_string(width) + " x " + std::to_string(height)
                : std::string("a mode XF86VidMode cannot tell"));
    ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    expectConsole(viewerStdout(run), false);
}

std::vector<ProcessEntry> ViewerSession::viewerOffspring(pid_t viewer)
{
    std::vector<ProcessEntry> found;
    for (const ProcessEntry &p : listProcesses()) {
        // The viewer is passed over even as a zombie, so that waitViewer can still collect its
        // status. Once it has, run.pid is -1, so a caller must have noted the PID before that.
        if (p.pid == viewer || p.pid == server.pid || p.pid == windowManager.pid)
            continue;
        const bool ours = p.parent == getpid();
        if (ours && p.state == 'Z') {
            int status;
            waitpid(p.pid, &status, 0);
            continue;
        }
        // The group catches descendants whose parent has already gone, since a process keeps its
        // group when it is handed to a new parent.
        if (ours || p.parent == viewer || (viewer > 0 && p.group == viewer))
            found.push_back(p);
    }
    return found;
}

bool ViewerSession::nothingLeft(pid_t viewer, int timeoutMs, std::vector<ProcessEntry> *left)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        *left = viewerOffspring(viewer);
        if (left->empty())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            break;
        pause(10);
    }
    // The result stays false even when the kills succeed, and left keeps the list from before
    // them, so a test can name what it found.
    for (const ProcessEntry &p : *left)
        kill(p.pid, SIGKILL);
    // Gone, and those of ours reaped, before the next run looks.
    waitUntil(1000, [&] { return viewerOffspring(viewer).empty(); });
    return false;
}

Window waitForQuestion(Display *display, int timeoutMs)
{
    const Window box = waitForWindow(display, questionTitle, timeoutMs);
    // Drawn once exposed; the buttons are found from the drawing.
    if (box)
        waitUntil(timeoutMs, [&] {
            // Button 1 is asked for, so the wait lasts until two buttons can be told apart; box is
            // returned even if they never appear.
            int x, y;
            return findButton(display, box, 1, &x, &y);
        });
    return box;
}

Window waitForGameModeSurface(Display *display, int timeoutMs, Window except)
{
    // waitForVideoMode takes its time as given, so it is stretched here; the window wait stretches
    // its own. Each has the full timeoutMs, so together they can take twice as long.
    if (!waitForVideoMode(display, 640, 480, scaledMs(timeoutMs)))
        return 0;
    // Every viewable window looked at, not the topmost alone: another one
    // above the surface (the question going, a window of the test's) would
    // hide it for the whole wait.
    return waitForMatchingWindow(display, timeoutMs, [&](Window window) {
        int x, y, width, height;
        return window != except && windowName(display, window) != questionTitle &&
               windowGeometry(display, window, &x, &y, &width, &height) && width >= 640;
    });
}

bool findButton(Display *display, Window box, int which, int *x, int *y)
{
    // The buttons are the wide light rectangles along the bottom (Yes and
    // No, Yes on the left; or the notice's OK alone): found on their lowest
    // row as runs of their edge colour.
    Frame frame;
    if (!grabWindow(display, box, &frame) || frame.height < 20)
        return false;
    // Goes up from the bottom through the lower half. Column 0 gives the row's background colour,
    // and a stretch of other colours counts as a button once it is 40 pixels wide.
    for (int row = frame.height - 1; row > frame.height / 2; --row) {
        std::vector<std::pair<int, int>> runs;
        int runStart = -1;
        // One step past the last column, where face is false, closes a run that reaches the right
        // edge.
        for (int col = 0; col <= frame.width; ++col) {
            const bool face = col < frame.width && frame.at(col, row) != frame.at(0, row);
            if (face && runStart < 0)
                runStart = col;
            if (!face && runStart >= 0) {
                if (col - runStart >= 40)
                    runs.push_back({runStart, col});
                runStart = -1;
            }
        }
        if (!runs.empty() && runs.size() <= 2 && size_t(which) < runs.size()) {
            // Go up to the middle of the button from its lowest row.
            int top = row;
            // Two pixels in from the run's left end, the column is followed up until it meets the
            // background. For a run from 100 to 180 with rows 160 to 184, the result is x 140 and
            // y 172.
            while (top > 0 &&
                   frame.at(runs[size_t(which)].first + 2, top - 1) != frame.at(0, top - 1))
                --top;
            *x = (runs[size_t(which)].first + runs[size_t(which)].second) / 2;
            *y = (top + row) / 2;
            return true;
        }
    }
    return false;
}

void answerQuestion(Display *display, Window box, Answer answer)
{
    int x = 0, y = 0;
    switch (answer) {
    case Answer::KeyN:
        pressKey(display, box, XK_n);
        break;
    case Answer::KeyY:
        pressKey(display, box, XK_y);
        break;
    case Answer::Escape:
        pressKey(display, box, XK_Escape);
        break;
    case Answer::Enter:
        pressKey(display, box, XK_Return);
        break;
    case Answer::TabEnter:
        pressKey(display, box, XK_Tab);
        pressKey(display, box, XK_Return);
        break;
    case Answer::RightEnter:
        pressKey(display, box, XK_Right);
        pressKey(display, box, XK_Return);
        break;
    case Answer::ClickYes:
    case Answer::ClickNo:
        // If the button is not found, the assertion returns before a click can land at 0, 0.
        ASSERT_TRUE(findButton(display, box, answer == Answer::ClickYes ? 0 : 1, &x, &y));
        clickAt(display, box, x, y);
        break;
    case Answer::CloseWindow:
        closeThroughWindowManager(display, box);
        break;
    case Answer::Space:
        pressKey(display, box, XK_space);
        break;
    case Answer::TabSpace:
        pressKey(display, box, XK_Tab);
        pressKey(display, box, XK_space);
        break;
    }
}
