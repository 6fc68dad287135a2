// Two 1920 x 1080 monitors side by side on one X screen (Xorg, dummy driver,
// two RandR monitors): the window is fitted to the monitor it opens on and
// kept inside it, the question is centred on the monitor holding the pointer.
#include "viewer_session.h"

#include <string>

namespace {

const int monitorWidth = 1920;
const int monitorHeight = 1080;

class TwoMonitors : public TwoMonitorSession {};

// GLUT opens the window at (100, 100), on the left monitor; the fit keeps it
// there, moved back only as far as it must be.
TEST_F(TwoMonitors, WindowFitsTheMonitorItOpensOn)
{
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
        for (int waited = 0; waited < scaledMs(5000); waited += 20) {
            ASSERT_TRUE(windowGeometry(display, window, &x, &y, &width, &height));
            if (x == c.x && y == c.y)
                break;
            pause(20);
        }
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

}  // namespace
