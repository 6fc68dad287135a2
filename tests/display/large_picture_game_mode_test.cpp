// Pictures larger than what game mode shows, on Xorg with the dummy driver
// (1024 x 768 desktop at depth 16, 640 x 480 mode): larger than the mode, and
// larger than the whole desktop-sized surface. The surface is read back
// pixel for pixel, what lies beyond it is cut.
#include "viewer_session.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include <string>

namespace {

class LargePictureOnXorg : public XorgSession {
protected:
    bool waitForMode(int width, int height, int timeoutMs)
    {
        for (int waited = 0; waited <= timeoutMs; waited += 20) {
            int w = 0, h = 0;
            if (currentVideoMode(display, &w, &h) && w == width && h == height)
                return true;
            pause(20);
        }
        return false;
    }

    // GLUT creates the surface at the mode's size and then reshapes it.
    bool waitForSteadySize(Window window, int *width, int *height)
    {
        int x, y, lastWidth = -1, lastHeight = -1, steady = 0;
        for (int waited = 0; waited <= 10000 && steady < 500; waited += 20) {
            if (!windowGeometry(display, window, &x, &y, width, height))
                return false;
            steady = *width == lastWidth && *height == lastHeight ? steady + 20 : 0;
            lastWidth = *width;
            lastHeight = *height;
            pause(20);
        }
        return steady >= 500;
    }
};

TEST_F(LargePictureOnXorg, LargerThanTheModeAndTheSurface)
{
    const struct {
        int width, height;
    } pictures[] = {{701, 503}, {1101, 801}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
        // Colours this depth-16 visual shows exactly.
        const TestPicture picture = quantised(patternPicture(p.width, p.height, 24), 5, 6, 5);
        ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
        start(Answer::KeyY);
        ASSERT_TRUE(waitForMode(640, 480, 15000)) << "the display did not switch to 640 x 480";
        const Window surface = waitForOtherWindow(display, 0, 15000);
        ASSERT_NE(surface, 0u);
        int width, height;
        ASSERT_TRUE(waitForSteadySize(surface, &width, &height));
        // Centred in the visible 640 x 480, the surface's top-left part: both
        // sides are larger, so the corner sits at the visible part's bottom.
        const int rasterX = 0;
        const int rasterY = height > 480 ? height - 480 : 0;
        expectFrameSoon(display, surface, picture, rasterX, rasterY);

        pressKey(display, surface, XK_Escape);
        ASSERT_TRUE(waitViewer(&run, 10000)) << "the viewer did not end on ESC";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        expectConsole(viewerStdout(run), false);
        ASSERT_TRUE(waitForMode(1024, 768, 5000));
    }
}

}  // namespace
