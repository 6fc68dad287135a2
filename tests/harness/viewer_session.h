// A test session: one X server for a test suite, one viewer run per test,
// and the start-up question answered the way a user would.
#ifndef RAVELINTH_VIEWER_SESSION_H
#define RAVELINTH_VIEWER_SESSION_H

#include <gtest/gtest.h>  // before Xlib, whose None macro clashes with it

#include "processes.h"
#include "test_picture.h"
#include "x_harness.h"

#include <string>

extern const char *const viewerTitle;
extern const char *const questionTitle;

// The ways a user can answer the start-up question.
enum class Answer {
    KeyN,
    KeyY,
    Escape,
    Enter,     // the default button, Yes
    TabEnter,  // focus moved to No first
    RightEnter,
    ClickYes,
    ClickNo,
    CloseWindow,  // the window manager's close, WM_DELETE_WINDOW
    Space,        // the focused button, Yes
    TabSpace,     // focus moved to No first
};

Window waitForQuestion(Display *display, int timeoutMs);
// The game-mode surface, once the screen shows 640 x 480: a mapped top-level
// window other than except, not the question, and at least as wide as the
// mode (told by its size where the mode was 640 x 480 already). 0 where none
// came within timeoutMs (stretched by RAVELINTH_TIMEOUT_SCALE).
Window waitForGameModeSurface(Display *display, int timeoutMs, Window except = 0);
void answerQuestion(Display *display, Window box, Answer answer);
// The same where the window manager (weston's, through XWayland) may give the
// box the focus the key needs only a moment after it is shown: the answer is
// typed again, up to three times, while the box is still there, as a person
// would. The picture window that comes, or 0.
Window answerUntilAnswered(Display *display, Window box, Answer answer);
// The centre of the box's Yes (0) or No (1) button, or of the notice's OK
// (0), found from its pixels.
bool findButton(Display *display, Window box, int which, int *x, int *y);

// Names each case of a table by its name column, for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

// The desktop mode of the Xorg dummy's configuration (xorg-dummy.conf).
const int desktopModeWidth = 1024;
const int desktopModeHeight = 768;

class ViewerSession : public ::testing::Test {
public:
    // XorgTwoMonitors: the dummy driver's one 3840 x 1080 output, which
    // startSession splits into two RandR monitors of 1920 x 1080 side by side.
    // XorgDepth24: the same Xorg as Xorg, its desktop at depth 24.
    // XvfbOpenbox: Xvfb with openbox managing its windows. XorgTwoScreens:
    // two X screens of the Xorg dummy, :N.0 and :N.1, screen 1 to the right.
    enum class Server { Xvfb, Xorg, XorgDepth24, XorgTwoMonitors, XvfbOpenbox, XorgTwoScreens };

protected:
    // Starts the suite's server; where that kind cannot run here, skipReason
    // says why and every test of the suite skips with it.
    static void startSession(Server kind);
    static void stopSession();

    void SetUp() override;
    void TearDown() override;

    // openbox as the suite's window manager from now on, started and its
    // start-up waited for (stopped with the suite); false where it is not
    // installed or does not start.
    static bool openboxInstalled();
    static bool runOpenbox();

    // Starts the viewer in the test's folder and answers the question,
    // readingMs (stretched as scaledMs does) after it is shown.
    void start(Answer answer, int readingMs = 0);
    // The same, and then waits for the ordinary window.
    Window launch(Answer answer = Answer::KeyN, int readingMs = 0);
    // Writes picture as image.bmp, stored as asked, launches, and waits for
    // the window to take the picture's size and show it; 0, with a failure,
    // where it does not.
    Window launchShowing(const TestPicture &picture, Storage storage = Storage::BottomUp);
    // Starts the viewer, answers Yes in the given way and waits for the
    // 640 x 480 mode and the game-mode surface; 0, with a failure, where
    // either does not come.
    Window enterGameMode(Answer answer, int readingMs = 0);

    // ESC, then the exit status 1 and the console text it must leave.
    void quitWithEscape(Window window, bool loadFailed);
    // The same in full-screen, and the desktop mode back within modeBackMs
    // of the end; 0: back by the time the viewer has ended.
    void quitGameModeWithEscape(Window surface, int modeBackMs);

    // Processes the viewer started: its children, the other members of its
    // process group, and our own children other than the server, the window
    // manager and the viewer (where the viewer's orphans end up when the test
    // program is their subreaper, PR_SET_CHILD_SUBREAPER). Zombies of ours
    // are reaped.
    std::vector<ProcessEntry> viewerOffspring(pid_t viewer);
    // True once nothing the viewer started is left, within timeoutMs on the
    // clock (not stretched); what is left then is stopped, by its PID.
    bool nothingLeft(pid_t viewer, int timeoutMs, std::vector<ProcessEntry> *left);

    static XServer server;
    static ViewerRun windowManager;
    static std::string serverDir;
    static Display *display;
    static std::string skipReason;
    std::string dir;
    ViewerRun run;
};

// Suites whose tests share one server of the kind.
template <ViewerSession::Server kind>
class SessionOn : public ViewerSession {
protected:
    static void SetUpTestSuite() { startSession(kind); }
    static void TearDownTestSuite() { stopSession(); }
};

using XvfbSession = SessionOn<ViewerSession::Server::Xvfb>;
using XorgSession = SessionOn<ViewerSession::Server::Xorg>;
using XorgDepth24Session = SessionOn<ViewerSession::Server::XorgDepth24>;
using OpenboxSession = SessionOn<ViewerSession::Server::XvfbOpenbox>;
using TwoMonitorSession = SessionOn<ViewerSession::Server::XorgTwoMonitors>;
using TwoScreenSession = SessionOn<ViewerSession::Server::XorgTwoScreens>;

#endif
