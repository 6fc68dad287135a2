// Pictures larger than the screen, on Xvfb, in both depths (a window made
// smaller than its picture is in the resize table of viewer_display_test).
// The part that lands on the surface is read back pixel for pixel, the rest
// is cut.
#include "viewer_session.h"

#include <string>

namespace {

class LargePictureOnXvfb : public XvfbSession {};

// The window is fitted to the screen (1280 x 1024; it opens at (100, 100)
// and is moved back onto the screen); the picture's lower-left corner sits
// on the window's and its top rows and right columns are cut.
TEST_F(LargePictureOnXvfb, LargerThanTheScreen)
{
    const struct {
        int width, height, bits;
    } pictures[] = {{1501, 1103, 24}, {1403, 1031, 8}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(std::to_string(p.bits) + "-bit " + std::to_string(p.width) + "x" +
                     std::to_string(p.height));
        const TestPicture picture = patternPicture(p.width, p.height, p.bits);
        ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
        const Window window = launch();
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(waitForSize(display, window, 1280, 1024, 10000));
        expectFrameSoon(display, window, picture);
        quitWithEscape(window, false);
    }
}

}  // namespace
