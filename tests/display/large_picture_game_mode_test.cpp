// Pictures larger than what game mode shows, on Xorg with the dummy driver
// (1024 x 768 desktop at depth 16, 640 x 480 mode): larger than the mode, and
// larger than the whole desktop-sized surface. The surface is read back
// pixel for pixel, what lies beyond it is cut.
#include "viewer_session.h"

#include <X11/keysym.h>
#include <sys/wait.h>

#include <string>

namespace {

class LargePictureOnXorg : public XorgSession {};

TEST_F(LargePictureOnXorg, LargerThanTheModeAndTheSurface)
{
    const struct {
        int width, height;
    } pictures[] = {{701, 503}, {1101, 801}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
        const TestPicture picture = depth16Picture(p.width, p.height);
        ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
        const Window surface = enterGameMode(Answer::KeyY);
        ASSERT_NE(surface, 0u);
        int width, height;
        ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
        // Centred in the visible 640 x 480, the surface's top-left part: both
        // sides are larger, so the corner sits at the visible part's bottom.
        const int rasterX = 0;
        const int rasterY = height > 480 ? height - 480 : 0;
        expectFrameSoon(display, surface, picture, rasterX, rasterY);
        quitGameModeWithEscape(surface, 5000);
        // The next picture starts from the desktop mode.
        ASSERT_TRUE(waitForVideoMode(display, desktopModeWidth, desktopModeHeight, 0));
    }
}

}  // namespace
