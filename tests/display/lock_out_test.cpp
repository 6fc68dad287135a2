// The person always keeps a way out: ESC and the window's close work while
// the picture still loads (a pipe that never delivers, a writer that
// stalls), full-screen never waits on another client's grab, a display
// that takes the mode away gives the window back, and XWayland, where no
// mode switch is real, gets the window. Real viewers on real servers.
#include "processes.h"
#include "viewer_session.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int desktopWidth = 1024;
const int desktopHeight = 768;

// How image.bmp, a FIFO, is fed.
enum class Feed {
    NoWriter,  // nobody ever opens it for writing: the load waits in open
    Stalled,   // a writer sends part of the header and then nothing
    Late,      // a writer sends the whole picture after a second and a half
};

struct SlowFileCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Feed feed;
};

void PrintTo(const SlowFileCase &c, std::ostream *out)
{
    *out << c.name;
}

const SlowFileCase slowFileCases[] = {
    {"fifo_without_writer", Feed::NoWriter},
    {"stalled_writer", Feed::Stalled},
    {"late_writer", Feed::Late},
};

// Makes path a FIFO and starts its writer; the writer's PID (stopped by the
// caller), or 0 where there is none, or -1 on failure.
pid_t feedFifo(const std::string &path, Feed feed, const std::vector<uint8_t> &file)
{
    if (mkfifo(path.c_str(), 0644) != 0)
        return -1;
    if (feed == Feed::NoWriter)
        return 0;
    const pid_t writer = fork();
    if (writer != 0)
        return writer;
    signal(SIGPIPE, SIG_IGN);
    if (feed == Feed::Late)
        pause(1500);
    FILE *out = fopen(path.c_str(), "wb");
    if (!out)
        _exit(1);
    const size_t sent = feed == Feed::Stalled ? 20 : file.size();
    const bool ok = fwrite(file.data(), 1, sent, out) == sent && fflush(out) == 0;
    if (feed == Feed::Stalled)
        for (;;)
            ::pause();  // holds the FIFO open, sending nothing, until stopped
    _exit(fclose(out) == 0 && ok ? 0 : 1);
}

void stopWriter(pid_t writer)
{
    if (writer <= 0)
        return;
    kill(writer, SIGKILL);
    int status;
    waitpid(writer, &status, 0);
}

// A second connection that holds the pointer, as a screen locker or an open
// menu does; closed to let go.
Display *holdPointer(const XServer &server)
{
    Display *other = XOpenDisplay(server.name.c_str());
    if (!other)
        return nullptr;
    if (XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime) != GrabSuccess) {
        XCloseDisplay(other);
        return nullptr;
    }
    XSync(other, False);
    return other;
}

// True when nobody holds the pointer: our own grab of it succeeds.
bool pointerFree(const XServer &server)
{
    Display *other = holdPointer(server);
    if (!other)
        return false;
    XCloseDisplay(other);
    return true;
}

bool desktopModeShown(Display *display)
{
    int w = 0, h = 0;
    return currentVideoMode(display, &w, &h) && w == desktopWidth && h == desktopHeight;
}

class SlowFileWindowed : public XvfbSession, public ::testing::WithParamInterface<SlowFileCase> {
protected:
    void TearDown() override
    {
        stopWriter(writer);
        XvfbSession::TearDown();
    }
    pid_t writer = 0;
};

// However long the load waits, the window is there and ESC ends the viewer
// as always; a picture that comes late is fitted and drawn when it comes.
// The console's order holds: with no result, no error line either.
TEST_P(SlowFileWindowed, EscapeWorksWhileItLoads)
{
    const TestPicture picture = patternPicture(120, 70, 24);
    writer = feedFifo(dir + "/image.bmp", GetParam().feed, pictureFile(picture));
    ASSERT_GE(writer, 0);
    const Window window = launch(Answer::KeyN);
    ASSERT_NE(window, 0u);
    if (GetParam().feed == Feed::Late) {
        ASSERT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
        expectFrameSoon(display, window, picture);
    } else {
        // Shows that nothing changes while the load waits: no resize, no crash.
        pause(700);
        int x, y, width, height;
        ASSERT_TRUE(windowGeometry(display, window, &x, &y, &width, &height));
        EXPECT_EQ(width, 350);
        EXPECT_EQ(height, 350);
        expectFrameSoon(display, window, TestPicture{});
    }
    quitWithEscape(window, false);
}

INSTANTIATE_TEST_SUITE_P(Feeds, SlowFileWindowed, ::testing::ValuesIn(slowFileCases), CaseName());

// The window manager's close ends the viewer too while the load waits, as
// GLUT ends it on a close at any other time: at once, with status 0.
TEST_F(XvfbSession, CloseWorksWhileTheLoadWaits)
{
    ASSERT_EQ(feedFifo(dir + "/image.bmp", Feed::NoWriter, {}), 0);
    const Window window = launch(Answer::KeyN);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitUntil(5000, [&] { return threadWaitsIn(run.pid, "wait_for_partner"); }))
        << "the load never waited on the FIFO's open";
    closeThroughWindowManager(display, window);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on the window's close";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

class SlowFileFullScreen : public XorgSession, public ::testing::WithParamInterface<SlowFileCase> {
protected:
    void TearDown() override
    {
        stopWriter(writer);
        XorgSession::TearDown();
    }
    pid_t writer = 0;
};

// The same in full-screen: ESC leaves game mode and ends the viewer while
// the load waits; a late picture is centred in the 640 x 480 when it comes,
// with no reshape to prompt it.
TEST_P(SlowFileFullScreen, EscapeWorksWhileItLoads)
{
    const TestPicture picture = depth16Picture(200, 100);
    writer = feedFifo(dir + "/image.bmp", GetParam().feed, pictureFile(picture));
    ASSERT_GE(writer, 0);
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    int x, y, width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    ASSERT_TRUE(windowGeometry(display, surface, &x, &y, &width, &height));
    if (GetParam().feed == Feed::Late) {
        // Centred in the 640 x 480 the mode shows, the surface's top-left
        // part: starts of 220 and 190 units land on column 220 and row 190
        // of it (220.34 and 190.40 pixels), lifted by the rows below it.
        expectFramePlacedSoon(display, surface, picture, 220, (height - 480) + 190);
    } else {
        // Shows that the viewer stays up while the load waits.
        pause(700);
        EXPECT_TRUE(viewerAlive(&run));
    }
    quitGameModeWithEscape(surface, 1000);
}

INSTANTIATE_TEST_SUITE_P(Feeds, SlowFileFullScreen, ::testing::ValuesIn(slowFileCases), CaseName());

class FullScreenOnXorg : public XorgSession {
protected:
    void SetUp() override
    {
        XorgSession::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
        }
    }
    void TearDown() override
    {
        if (holder)
            XCloseDisplay(holder);
        XorgSession::TearDown();
        if (display && !desktopModeShown(display))
            switchToVideoMode(display, desktopWidth, desktopHeight);
    }
    const TestPicture picture = depth16Picture(201, 99);
    Display *holder = nullptr;
};

// Another client holds the pointer when Yes is answered and does not let go:
// the viewer takes the window, without ever switching the mode, and ESC ends it.
TEST_F(FullScreenOnXorg, PointerHeldElsewhereGivesTheWindow)
{
    holder = holdPointer(server);
    ASSERT_NE(holder, nullptr);
    start(Answer::KeyY);
    ASSERT_FALSE(HasFatalFailure());
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u) << "no window while another client holds the pointer";
    EXPECT_TRUE(desktopModeShown(display)) << "the mode was switched all the same";
    ASSERT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);
    XCloseDisplay(holder);
    holder = nullptr;
    quitWithEscape(window, false);
    EXPECT_TRUE(desktopModeShown(display));
}

// A grab let go within the bound (a menu closed a moment later) still gives
// full-screen, and ESC gives the desktop back.
TEST_F(FullScreenOnXorg, PointerLetGoSoonGivesFullScreen)
{
    holder = holdPointer(server);
    ASSERT_NE(holder, nullptr);
    start(Answer::KeyY);
    ASSERT_FALSE(HasFatalFailure());
    pause(300);  // the grab held a moment after Yes, as an open menu holds it
    XCloseDisplay(holder);
    holder = nullptr;
    const Window surface = waitForGameModeSurface(display, 15000);
    ASSERT_NE(surface, 0u);
    quitGameModeWithEscape(surface, 1000);
}

// Another client asks RandR for the outputs during full-screen, as display
// settings panels do, and the server puts its preferred mode back: the
// viewer leaves game mode for its window, fitted and drawn exactly, with the
// pointer free, and ESC ends it as always.
TEST_F(FullScreenOnXorg, RandrQueryGivesTheWindowBack)
{
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    int width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    ViewerRun query;
    const std::string queryDir = dir + "/xrandr";
    ASSERT_EQ(mkdir(queryDir.c_str(), 0755), 0);
    ASSERT_TRUE(startProgram(&query, server, queryDir, {"xrandr", "-q"}, queryDir));
    ASSERT_TRUE(waitViewer(&query, 10000)) << "xrandr did not end";
    ASSERT_TRUE(WIFEXITED(query.status) && WEXITSTATUS(query.status) == 0) << "xrandr failed";
    const Window window = waitForWindow(display, viewerTitle, 5000, surface);
    ASSERT_NE(window, 0u) << "the viewer stayed in a game mode the display no longer shows";
    EXPECT_TRUE(waitUntil(1000, [&] { return desktopModeShown(display); }));
    ASSERT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);
    EXPECT_TRUE(pointerFree(server)) << "the pointer is still grabbed";
    quitWithEscape(window, false);
    EXPECT_TRUE(desktopModeShown(display));
}

// A key typed as a person types it: to whatever has the focus or a grab,
// with no focus set first (pressKey sets it).
void typeKey(Display *display, unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
}

// True once the input focus is want, within timeoutMs.
bool waitForFocus(Display *display, Window want, int timeoutMs, Window *seen)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int revert = 0;
        XGetInputFocus(display, seen, &revert);
        if (*seen == want)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pause(10);
    }
}

// Whether a window of ours, with the pointer on it, gets a key typed with
// nobody setting the focus: what a person with no window manager relies on.
bool windowUnderPointerGetsKeys(Display *display)
{
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = KeyPressMask | StructureNotifyMask;
    const Window window =
        XCreateWindow(display, root, 300, 200, 200, 150, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    bool mapped = false, got = false;
    XEvent event;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(5000));
    while (!got && std::chrono::steady_clock::now() < end) {
        while (XCheckWindowEvent(display, window, KeyPressMask | StructureNotifyMask, &event)) {
            mapped = mapped || event.type == MapNotify;
            got = got || event.type == KeyPress;
        }
        if (mapped && !got) {
            movePointer(display, window, 100, 75);
            typeKey(display, XK_a);
        }
        pause(20);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    return got;
}

// How game mode ends while the viewer goes on or quits.
enum class GameModeEnd { Escape, ModeTakenAway, Terminated };

struct FocusCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    GameModeEnd end;
};

void PrintTo(const FocusCase &c, std::ostream *out)
{
    *out << c.name;
}

class FocusAfterGameMode : public FullScreenOnXorg,
                           public ::testing::WithParamInterface<FocusCase> {};

// With no window manager the focus follows the pointer (PointerRoot) before
// full-screen; game mode gives its surface the focus, and however it ends,
// the focus is given back: never None, which would leave every window
// without keys (killed, the viewer cannot give it back, but its surface's
// focus falls back to the pointer's window). Where the display takes the
// mode away, the window that replaces it gets the focus, and ESC.
TEST_P(FocusAfterGameMode, FocusIsGivenBack)
{
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    int width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    Window focus = None;
    if (GetParam().end == GameModeEnd::ModeTakenAway) {
        ViewerRun query;
        const std::string queryDir = dir + "/xrandr";
        ASSERT_EQ(mkdir(queryDir.c_str(), 0755), 0);
        ASSERT_TRUE(startProgram(&query, server, queryDir, {"xrandr", "-q"}, queryDir));
        ASSERT_TRUE(waitViewer(&query, 10000)) << "xrandr did not end";
        const Window window = waitForWindow(display, viewerTitle, 5000, surface);
        ASSERT_NE(window, 0u) << "the viewer stayed in a game mode the display no longer shows";
        ASSERT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
        EXPECT_TRUE(waitForFocus(display, window, 2000, &focus))
            << "the focus after game mode was taken away: " << focus;
        movePointer(display, window, picture.width / 2, picture.height / 2);
    }
    if (GetParam().end == GameModeEnd::Terminated) {
        killViewer(&run, SIGTERM);
        ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on SIGTERM";
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << run.status;
    } else {
        typeKey(display, XK_Escape);
        ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
    }
    EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000));
    EXPECT_TRUE(waitForFocus(display, PointerRoot, 2000, &focus))
        << "the focus at the end: " << focus;
    EXPECT_TRUE(windowUnderPointerGetsKeys(display)) << "no window gets keys after the viewer";
}

INSTANTIATE_TEST_SUITE_P(Endings, FocusAfterGameMode,
                         ::testing::Values(FocusCase{"escape", GameModeEnd::Escape},
                                           FocusCase{"mode_taken_away", GameModeEnd::ModeTakenAway},
                                           FocusCase{"sigterm", GameModeEnd::Terminated}),
                         CaseName());

// The pointer to (x, y) of the screen given, whichever it is on now.
void pointerToScreen(Display *display, int screen, int x, int y)
{
    XTestFakeMotionEvent(display, screen, x, y, 0);
    XSync(display, False);
}

class ViewerOnScreenOne : public TwoScreenSession, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        if (one)
            XCloseDisplay(one);
        TwoScreenSession::TearDown();
    }
    Display *one = nullptr;  // our connection to screen 1
};

// A viewer on screen 1 of a display of two X screens (DISPLAY=:N.1), with no
// window manager and the focus following the pointer: whatever the answer,
// once it has ended the focus is PointerRoot again, not screen 1's root, and
// a window of screen 0 under the pointer gets keys.
TEST_P(ViewerOnScreenOne, FocusComesBack)
{
    ASSERT_EQ(ScreenCount(display), 2) << "the server has one screen";
    const std::string screenOne = server.name + ".1";
    one = XOpenDisplay(screenOne.c_str());
    ASSERT_NE(one, nullptr);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", depth16Picture(120, 80)));
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    pointerToScreen(display, 1, 500, 400);
    ASSERT_TRUE(startViewer(&run, server, dir, {}, screenOne.c_str()));
    const Window box = waitForQuestion(one, 15000);
    ASSERT_NE(box, 0u) << "no question on screen 1";
    // Typed as a person types it, to the box that took the focus itself.
    Window focus = None;
    ASSERT_TRUE(waitForFocus(one, box, 5000, &focus)) << "the box did not take the focus";
    typeKey(one, GetParam() ? XK_y : XK_n);
    Window target = 0;
    if (GetParam()) {
        target = waitForGameModeSurface(one, 15000);
    } else {
        target = waitForWindow(one, viewerTitle, 15000);
        ASSERT_NE(target, 0u);
        ASSERT_TRUE(waitForSize(one, target, 120, 80, 10000));
    }
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(waitForDrawing(one, target, 5000)) << "the picture was not drawn";
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(one, target, RootWindow(one, 1), 10, 10, &x, &y, &child);
    pointerToScreen(display, 1, x, y);
    typeKey(one, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_TRUE(waitForFocus(display, PointerRoot, 2000, &focus))
        << "the focus at the end: " << focus << " (screen 1's root is " << RootWindow(display, 1)
        << ")";
    pointerToScreen(display, 0, 10, 10);
    EXPECT_TRUE(windowUnderPointerGetsKeys(display)) << "no window of screen 0 gets keys";
    if (GetParam()) {
        EXPECT_TRUE(waitForVideoMode(one, desktopWidth, desktopHeight, 1000));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ViewerOnScreenOne, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "yes" : "no");
                         });

// An ESC typed a few milliseconds after Yes, while full-screen is still
// being entered and before its surface exists, ends the viewer as any ESC
// does, and the desktop's mode comes back. At 0 ms it reaches the box before
// the box has read the Yes (on a loaded machine, at 5 ms too).
TEST_F(FullScreenOnXorg, EscapeRightAfterYesEnds)
{
    for (int delay : {0, 5, 10, 20}) {
        SCOPED_TRACE("ESC " + std::to_string(delay) + " ms after Yes");
        ASSERT_TRUE(startViewer(&run, server, dir));
        const Window box = waitForQuestion(display, 15000);
        ASSERT_NE(box, 0u);
        answerQuestion(display, box, Answer::KeyY);
        pause(delay);
        typeKey(display, XK_Escape);
        if (!waitViewer(&run, 10000)) {
            ADD_FAILURE() << "the ESC typed right after Yes was lost";
            killViewer(&run, SIGKILL);
            waitViewer(&run, 5000);
        } else {
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
            expectConsole(viewerStdout(run), false);
        }
        EXPECT_TRUE(waitForVideoMode(display, desktopWidth, desktopHeight, 1000))
            << "the desktop was left in game mode";
        switchToVideoMode(display, desktopWidth, desktopHeight);
    }
}

// weston, nested in an Xvfb of ours, runs XWayland: there Yes gives the
// window (a mode switch there would change no real display, and weston's
// window manager aborts on it, taking its clients down).
class XWaylandSession : public ViewerSession {
protected:
    static void SetUpTestSuite()
    {
        if (access("/usr/bin/weston", X_OK) != 0 || access("/usr/bin/Xwayland", X_OK) != 0) {
            skipReason = "weston or Xwayland is not installed; XWayland case skipped";
            return;
        }
        startSession(Server::Xvfb);
        if (!skipReason.empty())
            return;
        runtimeDir = serverDir + "/runtime";
        mkdir(runtimeDir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        onXWayland = startXWayland(server, serverDir, "", &weston, &xwayland, &skipReason);
        ASSERT_NE(onXWayland, nullptr) << skipReason;
    }
    static void TearDownTestSuite()
    {
        if (onXWayland)
            XCloseDisplay(onXWayland);
        onXWayland = nullptr;
        stopStarted(&weston);
        unsetenv("XDG_RUNTIME_DIR");
        stopSession();
    }

    static ViewerRun weston;
    static XServer xwayland;  // its name only: weston started it and stops it
    static Display *onXWayland;
    static std::string runtimeDir;
};

ViewerRun XWaylandSession::weston;
XServer XWaylandSession::xwayland;
Display *XWaylandSession::onXWayland = nullptr;
std::string XWaylandSession::runtimeDir;

TEST_F(XWaylandSession, YesGivesTheWindow)
{
    const TestPicture picture = patternPicture(160, 90, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    ASSERT_TRUE(startViewer(&run, xwayland, dir));
    const Window box = waitForQuestion(onXWayland, 15000);
    ASSERT_NE(box, 0u);
    const Window window = answerUntilAnswered(onXWayland, box, Answer::KeyY);
    ASSERT_NE(window, 0u) << "no window on XWayland after Yes";
    EXPECT_TRUE(viewerAlive(&weston)) << "weston ended";
    ASSERT_TRUE(waitForSize(onXWayland, window, picture.width, picture.height, 10000));
    pressKey(onXWayland, window, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    expectConsole(viewerStdout(run), false);
    EXPECT_TRUE(viewerAlive(&weston)) << "weston ended";
}

}  // namespace
