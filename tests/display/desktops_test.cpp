// The picture under the window managers people use, each case on an Xvfb
// and a window manager of its own: floating ones that frame and place the
// window, tiling ones that resize it at its map, one under a compositor that
// sends no expose, mutter that maximizes a window nearly the screen's size
// and KWin that takes room for its title bar. Whatever each does, and with
// no expose forced, the window settles showing the picture pixel for pixel,
// centred in the size it got, its frame inside the room the panels leave.
#include "viewer_session.h"  // GoogleTest before Xlib, whose None clashes with it

#include "panels.h"

#include <X11/Xatom.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int screenWidth = 1920;
const int screenHeight = 1080;

// Panels of different depths on each side, so that one taken for another
// shows.
struct PanelSpec {
    Side side;
    int depth;
};
const PanelSpec leftPanel = {Side::Left, 60};
const PanelSpec rightPanel = {Side::Right, 50};
const PanelSpec topPanel = {Side::Top, 30};
const PanelSpec bottomPanel = {Side::Bottom, 40};
const unsigned long panelColour = 0x3366cc;

enum class Manager { Openbox, Icewm, Xfwm4, Fluxbox, I3, I3Picom, Herbstluftwm, Mutter, Kwin };

struct DesktopCase {
    const char *name;
    Manager manager;
    // Which sides get a panel: all four, or the ones the window manager
    // keeps room for (a tiling one docks at the top and the bottom only).
    std::vector<PanelSpec> panels;
    int pictureWidth;
    int pictureHeight;
    // How long the question is read after the picture is: long enough, and
    // the window is made and drawn before the answer and mapped at it.
    int readingMs = 0;
};

void PrintTo(const DesktopCase &c, std::ostream *out)
{
    *out << c.name;
}

// The window manager's program, or "" where it is not installed.
const char *programOf(Manager manager)
{
    switch (manager) {
    case Manager::Openbox:
        return RAVELINTH_OPENBOX;
    case Manager::Icewm:
        return RAVELINTH_ICEWM;
    case Manager::Xfwm4:
        return RAVELINTH_XFWM4;
    case Manager::Fluxbox:
        return RAVELINTH_FLUXBOX;
    case Manager::I3:
        return RAVELINTH_I3;
    case Manager::I3Picom:
        return *RAVELINTH_PICOM ? RAVELINTH_I3 : "";
    case Manager::Herbstluftwm:
        return RAVELINTH_HERBSTLUFTWM;
    case Manager::Mutter:
        return RAVELINTH_MUTTER;
    case Manager::Kwin:
        return RAVELINTH_KWIN;
    }
    return "";
}

bool writeFile(const std::string &path, const std::string &text, mode_t mode = 0644)
{
    std::ofstream out(path);
    out << text;
    out.close();
    return out && chmod(path.c_str(), mode) == 0;
}

// The command that starts the window manager in dir, which is its home:
// nothing of the user's is read or written. mutter, KWin and xfwm4 want a
// session bus, which dbus-run-session gives them for as long as they run.
std::vector<std::string> managerCommand(Manager manager, const std::string &dir)
{
    std::vector<std::string> command = {"env", "HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config",
                                        "XDG_CACHE_HOME=" + dir + "/cache",
                                        "XDG_RUNTIME_DIR=" + dir + "/runtime"};
    const std::string program = programOf(manager);
    switch (manager) {
    case Manager::Openbox:
        command.insert(command.end(), {program, "--sm-disable"});
        break;
    case Manager::Icewm:
    case Manager::Fluxbox:
        command.push_back(program);
        break;
    case Manager::I3:
    case Manager::I3Picom:
        // No bar of its own: the panels are the test's.
        writeFile(dir + "/i3.config", "font pango:DejaVu Sans 8\ndefault_border pixel 2\n");
        command.insert(command.end(), {program, "-c", dir + "/i3.config"});
        break;
    case Manager::Herbstluftwm:
        writeFile(dir + "/autostart", "#!/bin/sh\n", 0755);
        command.insert(command.end(), {program, "--autostart", dir + "/autostart"});
        break;
    case Manager::Xfwm4:
        command.insert(command.end(), {RAVELINTH_DBUS_RUN_SESSION, "--", program,
                                       "--compositor=off", "--sm-client-disable"});
        break;
    case Manager::Mutter:
        command.insert(command.end(), {RAVELINTH_DBUS_RUN_SESSION, "--", program, "--x11",
                                       "--replace", "--sm-disable"});
        break;
    case Manager::Kwin:
        command.insert(command.end(),
                       {"KWIN_COMPOSE=N", RAVELINTH_DBUS_RUN_SESSION, "--", program, "--replace"});
        break;
    }
    return command;
}

// A running window manager names a window of its own on the root, which
// names itself again.
bool managerRuns(Display *display)
{
    const std::vector<long> check =
        cardinals(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.size() != 1)
        return false;
    const std::vector<long> own =
        cardinals(display, Window(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return own.size() == 1 && own[0] == check[0];
}

// The room the panels leave on the screen, worked out from their sizes.
Rect roomBesidePanels(const std::vector<PanelSpec> &panels)
{
    Rect room = {0, 0, screenWidth, screenHeight};
    for (const PanelSpec &p : panels) {
        switch (p.side) {
        case Side::Left:
            room.x += p.depth;
            room.width -= p.depth;
            break;
        case Side::Right:
            room.width -= p.depth;
            break;
        case Side::Top:
            room.y += p.depth;
            room.height -= p.depth;
            break;
        case Side::Bottom:
            room.height -= p.depth;
            break;
        }
    }
    return room;
}

// The panels as a desktop lays them out: the top and bottom ones across the
// screen, the left and right ones between them.
std::vector<Window> showPanels(Display *display, const std::vector<PanelSpec> &panels)
{
    const Rect screen = {0, 0, screenWidth, screenHeight};
    int top = 0, bottom = 0;
    for (const PanelSpec &p : panels) {
        if (p.side == Side::Top)
            top = p.depth;
        if (p.side == Side::Bottom)
            bottom = p.depth;
    }
    std::vector<Window> shown;
    for (const PanelSpec &p : panels) {
        const bool across = p.side == Side::Top || p.side == Side::Bottom;
        shown.push_back(showPanel(display, screen, p.side, p.depth, across ? 0 : top,
                                  across ? screenWidth : screenHeight - top - bottom, panelColour));
    }
    return shown;
}

// Every panel mapped by the window manager, where it was made.
bool panelsInPlace(Display *display, const std::vector<Window> &panels)
{
    for (Window panel : panels) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, panel, &attributes) ||
            attributes.map_state != IsViewable)
            return false;
    }
    return true;
}

// Windows come and go under our feet (the question closes, a window manager
// reframes); a request on one that just went is no failure of the test.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// A test on an Xvfb of its own with a window manager, and a compositor
// where the case has one.
class DesktopTest : public ViewerSession {
protected:
    // Starts the server at screen ("WxHxD") and the window manager; dpi,
    // where given, is set first, as a desktop session sets it.
    void startDesktop(Manager manager, const char *screen, int dpi = 0)
    {
        serverDir = makeTempDir();
        ASSERT_FALSE(serverDir.empty());
        for (const char *sub : {"/config", "/cache", "/runtime"})
            ASSERT_EQ(mkdir((serverDir + sub).c_str(), 0700), 0);
        ASSERT_TRUE(startXvfb(&server, serverDir, screen)) << "Xvfb did not start";
        display = XOpenDisplay(server.name.c_str());
        ASSERT_NE(display, nullptr);
        XSetErrorHandler(ignoreXError);
        if (dpi > 0) {
            ASSERT_TRUE(setServerDpi(server, serverDir, RAVELINTH_XRDB, dpi));
        }
        ASSERT_TRUE(startProgram(&windowManager, server, serverDir,
                                 managerCommand(manager, serverDir), serverDir));
        ASSERT_TRUE(waitUntil(20000, [&] { return managerRuns(display); }))
            << "the window manager did not start; see " << serverDir << "/stderr.txt";
        if (manager == Manager::Openbox) {
            ASSERT_TRUE(waitForManagerLoop(display)) << "openbox does not answer";
        }
        if (manager == Manager::I3Picom) {
            ASSERT_TRUE(startProgram(&compositor, server, serverDir,
                                     {RAVELINTH_PICOM, "--backend", "xrender"},
                                     serverDir + "/runtime"));
            ASSERT_TRUE(waitUntil(10000, [&] {
                return XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) !=
                       0;
            })) << "picom did not start";
        }
    }

    void TearDown() override
    {
        ViewerSession::TearDown();
        // Each stopped by its process group: dbus-run-session's bus and the
        // window manager under it are ours too.
        for (ViewerRun *started : {&compositor, &windowManager})
            stopStarted(started, true);
        if (display)
            XCloseDisplay(display);
        display = nullptr;
        stopServer(&server);
        removeTree(serverDir);
    }

    // The room left on the screen: room within what the window manager
    // keeps for panels of its own (icewm's taskbar, fluxbox's toolbar),
    // which it publishes.
    Rect withinPublished(Rect room)
    {
        const std::vector<long> published =
            cardinals(display, DefaultRootWindow(display), "_NET_WORKAREA");
        if (published.size() >= 4) {
            const long right = std::min<long>(room.x + room.width, published[0] + published[2]);
            const long bottom = std::min<long>(room.y + room.height, published[1] + published[3]);
            room.x = int(std::max<long>(room.x, published[0]));
            room.y = int(std::max<long>(room.y, published[1]));
            room.width = int(right - room.x);
            room.height = int(bottom - room.y);
        }
        return room;
    }

    ViewerRun compositor;
};

class OnDesktop : public DesktopTest, public ::testing::WithParamInterface<DesktopCase> {
protected:
    void SetUp() override
    {
        const DesktopCase &c = GetParam();
        if (!*programOf(c.manager))
            GTEST_SKIP() << c.name << "'s window manager is not installed: the case skipped";
        startDesktop(c.manager, "1920x1080x24");
        if (HasFatalFailure())
            return;
        panels = showPanels(display, c.panels);
        ASSERT_TRUE(waitUntil(10000, [&] { return panelsInPlace(display, panels); }))
            << "the window manager did not show the panels";
        ViewerSession::SetUp();
    }

    std::vector<Window> panels;
};

// The window and its frame, where the window manager has put them.
struct Placed {
    Rect window;
    std::vector<long> frame;  // left, right, top, bottom; none without one
};

std::string describe(const Placed &p)
{
    std::ostringstream out;
    out << "window at (" << p.window.x << ", " << p.window.y << ") " << p.window.width << " x "
        << p.window.height << ", frame";
    for (long side : p.frame)
        out << " " << side;
    return out.str();
}

bool insideRoom(const Placed &p, const Rect &room)
{
    const long left = p.frame.size() == 4 ? p.frame[0] : 0;
    const long right = p.frame.size() == 4 ? p.frame[1] : 0;
    const long top = p.frame.size() == 4 ? p.frame[2] : 0;
    const long bottom = p.frame.size() == 4 ? p.frame[3] : 0;
    return p.window.x - left >= room.x && p.window.y - top >= room.y &&
           p.window.x + p.window.width + right <= room.x + room.width &&
           p.window.y + p.window.height + bottom <= room.y + room.height;
}

TEST_P(OnDesktop, PictureExactInsideTheRoomLeft)
{
    const DesktopCase &c = GetParam();
    const TestPicture picture = patternPicture(c.pictureWidth, c.pictureHeight, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    // Answered once the picture is read, as a person reading the question
    // answers: the window is then made at the picture's size, which the
    // window manager changes at the map before the first frame.
    const int readWatch = watchFileRead(dir + "/image.bmp");
    ASSERT_GE(readWatch, 0) << "no watch on the picture";
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(waitForFileRead(readWatch, 10000)) << "the picture was not read";
    if (c.readingMs > 0)
        pause(scaledMs(c.readingMs));
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);

    const Rect room = withinPublished(roomBesidePanels(c.panels));
    Placed placed;
    const bool settled = waitUntil(10000, [&] {
        placed.frame = cardinals(display, window, "_NET_FRAME_EXTENTS");
        return windowGeometry(display, window, &placed.window.x, &placed.window.y,
                              &placed.window.width, &placed.window.height) &&
               insideRoom(placed, room);
    });
    EXPECT_TRUE(settled) << describe(placed) << ": not inside the room the panels leave, ("
                         << room.x << ", " << room.y << ") " << room.width << " x " << room.height;
    expectFrameSoon(display, window, picture);
    // On the screen as shown too, where a compositor puts it: next to the
    // picture's lower-left pixel and to the top-right one of the part the
    // window shows, a pixel in (a frame may shade the window's very edge),
    // the picture centred as halves truncated each on its own put it and
    // landing under the projection of one unit less than the pixels.
    const auto landing = [](int size, int extent) {
        const int start = std::max(0, size / 2 - extent / 2);
        return size > 1 ? int(std::floor(double(start) * size / (size - 1) + 0.5)) : start;
    };
    // The window's place is read again with each look: a window manager may
    // still move it after its content is right. mutter, which composites on
    // its own, shows a window there at part of its opacity on Xvfb for as
    // long as nothing else on the screen changes (its fade-in stops part
    // way), whatever the window holds: only the window itself is read there.
    for (int corner = 0; corner < 2 && c.manager != Manager::Mutter; ++corner) {
        int x = 0, yTop = 0, column = 0, row = 0;
        uint32_t seen = 0;
        EXPECT_TRUE(
            waitUntil(5000,
                      [&] {
                          Rect w;
                          if (!windowGeometry(display, window, &w.x, &w.y, &w.width, &w.height))
                              return false;
                          const int left = landing(w.width, picture.width);
                          const int bottom = landing(w.height, picture.height);
                          column = corner == 0 ? 1 : std::min(picture.width, w.width - left) - 2;
                          row = corner == 0 ? 1 : std::min(picture.height, w.height - bottom) - 2;
                          x = w.x + left + column;
                          yTop = w.y + w.height - 1 - (bottom + row);
                          seen = screenPixel(display, x, yTop);
                          return seen == picture.at(column, row);
                      }))
            << "screen pixel (" << x << ", " << yTop << ") is 0x" << std::hex << seen
            << ", the picture's (" << std::dec << column << ", " << row << ") 0x" << std::hex
            << picture.at(column, row);
    }
    quitWithEscape(window, false);
}

const std::vector<PanelSpec> everySide = {topPanel, bottomPanel, leftPanel, rightPanel};
const std::vector<PanelSpec> topAndBottom = {topPanel, bottomPanel};
// Nearly the screen's size: larger than the room any panel or frame leaves.
const int nearlyWidth = screenWidth - 20;
const int nearlyHeight = screenHeight - 20;

INSTANTIATE_TEST_SUITE_P(
    Managers, OnDesktop,
    ::testing::Values(
        DesktopCase{"openbox", Manager::Openbox, {}, nearlyWidth, nearlyHeight},
        DesktopCase{"openbox_panels", Manager::Openbox, everySide, nearlyWidth, nearlyHeight},
        DesktopCase{"openbox_panels_after_reading", Manager::Openbox, everySide, nearlyWidth,
                    nearlyHeight, 1000},
        DesktopCase{"icewm", Manager::Icewm, {}, nearlyWidth, nearlyHeight},
        DesktopCase{"icewm_panels", Manager::Icewm, everySide, nearlyWidth, nearlyHeight},
        DesktopCase{"xfwm4", Manager::Xfwm4, {}, nearlyWidth, nearlyHeight},
        DesktopCase{"xfwm4_panels", Manager::Xfwm4, everySide, nearlyWidth, nearlyHeight},
        DesktopCase{"fluxbox", Manager::Fluxbox, {}, nearlyWidth, nearlyHeight},
        DesktopCase{"fluxbox_panels", Manager::Fluxbox, everySide, nearlyWidth, nearlyHeight},
        DesktopCase{"fluxbox_after_reading", Manager::Fluxbox, {}, nearlyWidth, nearlyHeight, 1000},
        DesktopCase{"i3_small", Manager::I3, {}, 300, 200},
        DesktopCase{"i3_small_after_reading", Manager::I3, {}, 300, 200, 1000},
        DesktopCase{"i3_panels", Manager::I3, topAndBottom, nearlyWidth, nearlyHeight},
        DesktopCase{"i3_picom_small", Manager::I3Picom, {}, 300, 200},
        DesktopCase{"i3_picom_panels", Manager::I3Picom, topAndBottom, nearlyWidth, nearlyHeight},
        DesktopCase{"herbstluftwm_small", Manager::Herbstluftwm, {}, 300, 200},
        DesktopCase{"herbstluftwm_panels", Manager::Herbstluftwm, everySide, nearlyWidth,
                    nearlyHeight},
        DesktopCase{"mutter", Manager::Mutter, {}, nearlyWidth, nearlyHeight},
        DesktopCase{"mutter_after_reading", Manager::Mutter, {}, nearlyWidth, nearlyHeight, 1000},
        DesktopCase{"mutter_panels", Manager::Mutter, everySide, nearlyWidth, nearlyHeight},
        DesktopCase{"kwin", Manager::Kwin, {}, nearlyWidth, nearlyHeight},
        DesktopCase{"kwin_panels", Manager::Kwin, everySide, nearlyWidth, nearlyHeight}),
    CaseName());

// The question and the notice on a 640 x 480 screen at a high density,
// under a window manager that tells its frame before the map (openbox) and
// one that tells it only after (fluxbox): each box, its frame and title bar
// included, inside the room on the screen.
struct BoxCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Manager manager;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    int dpi;
    bool notice;
};

void PrintTo(const BoxCase &c, std::ostream *out)
{
    *out << c.name;
}

class BoxOnSmallScreen : public DesktopTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override
    {
        if (!*programOf(GetParam().manager))
            GTEST_SKIP() << "the window manager is not installed: the case skipped";
        startDesktop(GetParam().manager, "640x480x24", GetParam().dpi);
        if (HasFatalFailure())
            return;
        ViewerSession::SetUp();
    }
};

const char *const noticeCaption = "Ravelinth: cannot show the file";

TEST_P(BoxOnSmallScreen, InsideWithItsFrame)
{
    const BoxCase &c = GetParam();
    Window box = 0;
    if (c.notice) {
        // A long name: the box is as wide as the screen allows and its text
        // takes all the lines it leaves.
        std::string text = "ravelinth-open: no such file: /home/user/";
        while (text.size() < 300)
            text += "a-folder-with-a-long-name/";
        text += "holiday.bmp";
        ASSERT_TRUE(
            startProgram(&run, server, dir, {RAVELINTH_TELL_USER_PROBE, noticeCaption, text}, dir));
        box = waitForWindow(display, noticeCaption, 15000);
    } else {
        ASSERT_TRUE(startViewer(&run, server, dir));
        box = waitForQuestion(display, 15000);
    }
    ASSERT_NE(box, 0u);
    const Rect room = withinPublished({0, 0, 640, 480});
    Placed placed;
    const bool inside = waitUntil(10000, [&] {
        placed.frame = cardinals(display, box, "_NET_FRAME_EXTENTS");
        return placed.frame.size() == 4 &&
               windowGeometry(display, box, &placed.window.x, &placed.window.y,
                              &placed.window.width, &placed.window.height) &&
               insideRoom(placed, room);
    });
    EXPECT_TRUE(inside) << describe(placed) << ": not inside (" << room.x << ", " << room.y << ") "
                        << room.width << " x " << room.height;
    int x, y;
    EXPECT_TRUE(waitUntil(5000, [&] { return findButton(display, box, 0, &x, &y); }))
        << "its first button was not drawn";
    killViewer(&run, SIGTERM);
    waitViewer(&run, 5000);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxOnSmallScreen,
    ::testing::Values(BoxCase{"openbox_question_192dpi", Manager::Openbox, 192, false},
                      BoxCase{"openbox_question_288dpi", Manager::Openbox, 288, false},
                      BoxCase{"openbox_notice_192dpi", Manager::Openbox, 192, true},
                      BoxCase{"openbox_notice_288dpi", Manager::Openbox, 288, true},
                      BoxCase{"fluxbox_question_192dpi", Manager::Fluxbox, 192, false},
                      BoxCase{"fluxbox_question_288dpi", Manager::Fluxbox, 288, false},
                      BoxCase{"fluxbox_notice_192dpi", Manager::Fluxbox, 192, true},
                      BoxCase{"fluxbox_notice_288dpi", Manager::Fluxbox, 288, true}),
    CaseName());

// weston's kiosk shell, through XWayland, gives every window the whole
// output, whatever size it asked for: the question is laid out for the size
// it got, its buttons in the middle rather than in its top-left corner, and
// the picture window, tiled at its map, shows the picture exactly.
class UnderKiosk : public ViewerSession {
protected:
    void SetUp() override
    {
        if (access("/usr/bin/weston", X_OK) != 0 || access("/usr/bin/Xwayland", X_OK) != 0)
            GTEST_SKIP() << "weston or Xwayland is not installed; the kiosk case skipped";
        serverDir = makeTempDir();
        ASSERT_FALSE(serverDir.empty());
        ASSERT_TRUE(startXvfb(&server, serverDir, "1280x1024x24")) << "Xvfb did not start";
        const std::string runtime = serverDir + "/runtime";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::string why;
        display = startXWayland(server, serverDir, "kiosk-shell.so", &weston, &xwayland, &why);
        ASSERT_NE(display, nullptr) << why;
        XSetErrorHandler(ignoreXError);
        ViewerSession::SetUp();
    }

    void TearDown() override
    {
        ViewerSession::TearDown();
        if (display)
            XCloseDisplay(display);
        display = nullptr;
        stopStarted(&weston);
        unsetenv("XDG_RUNTIME_DIR");
        stopServer(&server);
        removeTree(serverDir);
    }

    ViewerRun weston;
    XServer xwayland;  // its name only: weston started it and stops it
};

TEST_F(UnderKiosk, QuestionLaidOutForItsSizeAndPictureExact)
{
    const TestPicture picture = patternPicture(300, 200, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    ASSERT_TRUE(startViewer(&run, xwayland, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    // The No button's centre in the middle third of the box both ways: the
    // content centred in the output the box was given. It is laid out again
    // once weston has given it that size, then drawn: on a loaded machine the
    // button was not found within 5 s once.
    int x = 0, y = 0, width = 0, height = 0, noX = 0, noY = 0;
    EXPECT_TRUE(waitUntil(15000,
                          [&] {
                              return windowGeometry(display, box, &x, &y, &width, &height) &&
                                     findButton(display, box, 1, &noX, &noY) && noX > width / 3 &&
                                     noX < width * 2 / 3 && noY > height / 3 &&
                                     noY < height * 2 / 3;
                          }))
        << "the No button is at (" << noX << ", " << noY << ") of a " << width << " x " << height
        << " box";
    const Window window = answerUntilAnswered(display, box, Answer::KeyN);
    ASSERT_NE(window, 0u) << "no window after No";
    expectFrameSoon(display, window, picture);
    quitWithEscape(window, false);
}

}  // namespace
