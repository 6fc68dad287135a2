// Two 1920 x 1080 monitors side by side on one X screen (Xorg, dummy driver,
// two RandR monitors): the window is fitted to the monitor it opens on and
// kept inside it, the question is centred on the monitor holding the pointer;
// and monitors of two sizes, on which the window opens where the pointer was
// when the question was answered, and a dock on the small one leaves the
// large one whole.
#include "viewer_session.h"  // GoogleTest before Xlib, whose None clashes with it

#include "panels.h"

#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

const int monitorWidth = 1920;
const int monitorHeight = 1080;

class TwoMonitors : public TwoMonitorSession {};

// GLUT opens the window at (100, 100) of the pointer's monitor, here the
// left one; the fit keeps it there, moved back only as far as it must be.
TEST_F(TwoMonitors, WindowFitsTheMonitorItOpensOn)
{
    movePointer(display, DefaultRootWindow(display), 300, 700);
    const struct {
        int pictureWidth, pictureHeight, bits;
        int x, y, width, height;
    } cases[] = {
        {640, 400, 24, 100, 100, 640, 400},   // fits where it opened
        {1900, 500, 24, 20, 100, 1900, 500},  // moved back off the seam
        {2500, 800, 24, 0, 100, 1920, 800},   // wider than the monitor
        {3000, 1500, 8, 0, 0, 1920, 1080},    // larger both ways
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight));
        const TestPicture picture = patternPicture(c.pictureWidth, c.pictureHeight, c.bits);
        ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
        const Window window = launch();
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(waitForSize(display, window, c.width, c.height, 10000));
        int x = -1, y = -1, width = 0, height = 0;
        bool read = true;
        waitUntil(5000, [&] {
            read = windowGeometry(display, window, &x, &y, &width, &height);
            return !read || (x == c.x && y == c.y);
        });
        ASSERT_TRUE(read);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_TRUE(x >= 0 && x + width <= monitorWidth && y >= 0 && y + height <= monitorHeight)
            << "the window crosses the seam or leaves the monitor";
        expectFrameSoon(display, window, picture);
        quitWithEscape(window, false);
    }
}

TEST_F(TwoMonitors, QuestionCentredOnThePointersMonitor)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(40, 30, 24)));
    const struct {
        const char *monitor;
        int pointerX, pointerY, left;
    } cases[] = {{"left", 300, 700, 0}, {"right", 3000, 200, monitorWidth}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.monitor);
        movePointer(display, DefaultRootWindow(display), c.pointerX, c.pointerY);
        ASSERT_TRUE(startViewer(&run, server, dir));
        const Window box = waitForQuestion(display, 15000);
        ASSERT_NE(box, 0u);
        int x = 0, y = 0, width = 0, height = 0;
        EXPECT_TRUE(waitUntil(5000,
                              [&] {
                                  return windowGeometry(display, box, &x, &y, &width, &height) &&
                                         x == c.left + (monitorWidth - width) / 2 &&
                                         y == (monitorHeight - height) / 2;
                              }))
            << "the box is at (" << x << ", " << y << "), " << width << " x " << height;
        answerQuestion(display, box, Answer::KeyN);
        const Window window = waitForWindow(display, viewerTitle, 15000);
        ASSERT_NE(window, 0u);
        quitWithEscape(window, false);
    }
}

// A 1280 x 720 monitor on the left of a 1920 x 1080 one, as on many desks:
// the same server's monitors set again, its last 640 columns on neither.
class UnevenMonitors : public TwoMonitorSession {
protected:
    static void SetUpTestSuite()
    {
        TwoMonitorSession::SetUpTestSuite();
        if (!skipReason.empty())
            return;
        // A monitor is set anew only once it has gone.
        const std::vector<std::vector<std::string>> commands = {
            {RAVELINTH_XRANDR, "--delmonitor", "LEFT"},
            {RAVELINTH_XRANDR, "--delmonitor", "RIGHT"},
            {RAVELINTH_XRANDR, "--setmonitor", "LEFT", "1280/338x720/190+0+0", "DUMMY0"},
            {RAVELINTH_XRANDR, "--setmonitor", "RIGHT", "1920/508x1080/286+1280+0", "none"},
        };
        for (const auto &command : commands) {
            ViewerRun xrandr;
            ASSERT_TRUE(startProgram(&xrandr, server, serverDir, command, serverDir) &&
                        waitViewer(&xrandr, 10000) && WIFEXITED(xrandr.status) &&
                        WEXITSTATUS(xrandr.status) == 0)
                << "xrandr --setmonitor failed";
        }
    }
};

TEST_F(UnevenMonitors, WindowOpensOnThePointersMonitor)
{
    const struct Monitor {
        int x, y, width, height;
    } left = {0, 0, 1280, 720}, right = {1280, 0, 1920, 1080};
    const struct {
        const char *what;
        int pointerX, pointerY;
        // Where the pointer is when the question is answered, after the
        // viewer has had the time to read the picture and make its window.
        int answerX, answerY;
        Monitor monitor;
        int pictureWidth, pictureHeight;
        int x, y, width, height;
    } cases[] = {
        // GLUT's (100, 100) from the monitor's corner, moved back inside it.
        {"1800 x 1000 on the right", 2500, 500, 2500, 500, right, 1800, 1000, 1380, 80, 1800, 1000},
        {"small on the right", 3000, 1000, 3000, 1000, right, 640, 400, 1380, 100, 640, 400},
        {"wider than the right", 1300, 10, 1300, 10, right, 2500, 800, 1280, 100, 1920, 800},
        {"1800 x 1000 on the left: cut to it", 300, 300, 300, 300, left, 1800, 1000, 0, 0, 1280,
         720},
        // The monitor of the answer, not of the start, whose size it is fitted to.
        {"moved to the right while asked", 300, 300, 2500, 500, right, 1800, 1000, 1380, 80, 1800,
         1000},
        {"moved to the left while asked", 2500, 500, 300, 300, left, 1800, 1000, 0, 0, 1280, 720},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TestPicture picture = patternPicture(c.pictureWidth, c.pictureHeight, 24);
        ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
        movePointer(display, DefaultRootWindow(display), c.pointerX, c.pointerY);
        ASSERT_TRUE(startViewer(&run, server, dir));
        const Window box = waitForQuestion(display, 15000);
        ASSERT_NE(box, 0u);
        if (c.answerX != c.pointerX || c.answerY != c.pointerY) {
            // A user reading the question meanwhile: the viewer has loaded
            // the picture and got its window ready on the first monitor.
            pause(scaledMs(500));
            movePointer(display, DefaultRootWindow(display), c.answerX, c.answerY);
        }
        // Answered with the key, the pointer where it is: on that monitor.
        answerQuestion(display, box, Answer::KeyN);
        const Window window = waitForWindow(display, viewerTitle, 15000);
        ASSERT_NE(window, 0u);
        int x = -1, y = -1, width = 0, height = 0;
        bool read = true;
        waitUntil(5000, [&] {
            read = windowGeometry(display, window, &x, &y, &width, &height);
            return !read || (x == c.x && y == c.y && width == c.width && height == c.height);
        });
        ASSERT_TRUE(read);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_TRUE(x >= c.monitor.x && x + width <= c.monitor.x + c.monitor.width &&
                    y >= c.monitor.y && y + height <= c.monitor.y + c.monitor.height)
            << "the window leaves the pointer's monitor";
        expectFrameSoon(display, window, picture);
        if (c.pictureWidth == 1800 && c.monitor.x == right.x && c.answerX == c.pointerX) {
            EXPECT_TRUE(saveScreenshot(display, DefaultRootWindow(display), "two-monitors"));
        }
        quitWithEscape(window, false);
    }
}

// openbox publishes one work area for the whole screen, its bounding box
// less the struts: (0, 0, 3840, 680) for a 40-pixel dock at the bottom of the
// 720-row monitor. A panel along the right edge of the small monitor keeps,
// in the struts' terms, everything right of its inner edge over its rows,
// the large monitor's top 720 rows included. Neither the question nor the
// window on the large monitor, which has no panel, may lose any of it.
struct DockCase {
    // cppcheck-suppress unusedStructMember ; read by CaseName, which cppcheck cannot follow
    const char *name;
    Side side;
    int depth;
    // openbox leaves the box where it is asked to be; with a panel along an
    // inner edge it moves it by its own reading of that strut, and only the
    // box's size, which a work area cut to nothing would shrink, is ours.
    bool placedAsAsked;
};

class DockOnTheSmallMonitor : public UnevenMonitors,
                              public ::testing::WithParamInterface<DockCase> {};

TEST_P(DockOnTheSmallMonitor, LeavesTheLargeOneWhole)
{
    if (!openboxInstalled())
        GTEST_SKIP() << "openbox is not installed: the dock case skipped";
    ASSERT_TRUE(runOpenbox()) << "openbox did not start";
    ASSERT_TRUE(waitForManagerLoop(display)) << "openbox does not answer";
    const DockCase &c = GetParam();
    const bool bottom = c.side == Side::Bottom;
    const Window panel =
        showPanel(display, {0, 0, 1280, 720}, c.side, c.depth, 0, bottom ? 1280 : 720, 0x3366cc);
    ASSERT_TRUE(waitUntil(5000, [&] {
        const std::vector<long> area =
            cardinals(display, DefaultRootWindow(display), "_NET_WORKAREA");
        return area.size() >= 4 && (bottom ? area[3] == 720 - c.depth : area[2] < 3840);
    })) << "openbox did not take the panel";
    const TestPicture picture = patternPicture(1800, 1000, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    movePointer(display, DefaultRootWindow(display), 2500, 500);
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    // The framed box centred on the whole large monitor, 1280 to 3200, at
    // its full size: shrunk to a room of a few hundred pixels it would be
    // narrower than 300 (its text alone is wider at 96 dpi).
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<long> frame;
    const auto boxInPlace = [&] {
        frame = cardinals(display, box, "_NET_FRAME_EXTENTS");
        if (frame.size() != 4 || !windowGeometry(display, box, &x, &y, &width, &height))
            return false;
        const long outerWidth = frame[0] + width + frame[1];
        const long outerHeight = frame[2] + height + frame[3];
        const bool centred = x - frame[0] == 1280 + (1920 - outerWidth) / 2 &&
                             y - frame[2] == (1080 - outerHeight) / 2;
        return width >= 300 && x - frame[0] >= 1280 && (centred || !c.placedAsAsked);
    };
    EXPECT_TRUE(waitUntil(5000, boxInPlace))
        << "the box is at (" << x << ", " << y << "), " << width << " x " << height;
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    // The whole picture, its frame inside the large monitor.
    EXPECT_TRUE(waitUntil(5000,
                          [&] {
                              frame = cardinals(display, window, "_NET_FRAME_EXTENTS");
                              return frame.size() == 4 &&
                                     windowGeometry(display, window, &x, &y, &width, &height) &&
                                     width == 1800 && height == 1000 && x - frame[0] >= 1280 &&
                                     x + width + frame[1] <= 3200 && y - frame[2] >= 0 &&
                                     y + height + frame[3] <= 1080;
                          }))
        << "the window is at (" << x << ", " << y << "), " << width << " x " << height;
    expectFrameSoon(display, window, picture);
    quitWithEscape(window, false);
    XDestroyWindow(display, panel);
    XSync(display, False);
}

INSTANTIATE_TEST_SUITE_P(Panels, DockOnTheSmallMonitor,
                         ::testing::Values(DockCase{"dock_at_the_bottom", Side::Bottom, 40, true},
                                           DockCase{"panel_at_the_inner_edge", Side::Right, 48,
                                                    false}),
                         CaseName());

}  // namespace
