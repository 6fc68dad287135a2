// Full-screen on a real Xorg server (dummy video driver, 1024 x 768 desktop at
// depth 16, with a 640 x 480 mode): the video mode switch, the picture centred
// in what the display shows, and the desktop mode back after ESC (after a
// signal: desktop_restore_test.cpp).
#include "landing_pixel.h"
#include "viewer_session.h"

#include <X11/keysym.h>
#include <sys/wait.h>

namespace {

class ViewerOnXorg : public XorgSession {};

struct YesCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Answer answer;
};

void PrintTo(const YesCase &c, std::ostream *out)
{
    *out << c.name;
}

class AnswersYes : public ViewerOnXorg, public ::testing::WithParamInterface<YesCase> {};

// Yes switches to 640 x 480, shows the picture centred in those 640 x 480
// pixels, and ESC brings the desktop mode back before the farewell and exit 1.
TEST_P(AnswersYes, CentresInGameModeAndRestoresOnEscape)
{
    const TestPicture picture = depth16Picture(200, 100);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    const Window surface = enterGameMode(GetParam().answer);
    ASSERT_NE(surface, 0u);

    // GLUT creates the surface at the mode's size and then reshapes it.
    int x, y, width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    ASSERT_TRUE(windowGeometry(display, surface, &x, &y, &width, &height));
    // The visible 640 x 480 is the surface's top-left part.
    const int rasterX = 640 / 2 - 200 / 2;
    const int rasterY = (height - 480) + 480 / 2 - 100 / 2;
    const int left = landingPixel(width, rasterX);
    const int top = height - 1 - (landingPixel(height, rasterY) + 100 - 1);
    EXPECT_EQ(left, 220);
    EXPECT_NEAR(top, 190, 1);
    expectFrameSoon(display, surface, picture, rasterX, rasterY);

    // Back by the time the viewer has ended, not after.
    quitGameModeWithEscape(surface, 0);
    EXPECT_EQ(viewerStderr(run), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswersYes,
                         ::testing::Values(YesCase{"key_y", Answer::KeyY},
                                           YesCase{"enter_default", Answer::Enter},
                                           YesCase{"click_yes", Answer::ClickYes},
                                           YesCase{"space_default", Answer::Space}),
                         CaseName());

// No gives the ordinary window, read back exactly from the window itself.
TEST_F(ViewerOnXorg, NoGivesTheWindow)
{
    const TestPicture picture = depth16Picture(201, 99);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    const Window window = launch(Answer::KeyN);
    ASSERT_NE(window, 0u);
    // Looked at once: a switch would have been made before the window came.
    int w = 0, h = 0;
    ASSERT_TRUE(currentVideoMode(display, &w, &h));
    EXPECT_EQ(w, desktopModeWidth);
    EXPECT_EQ(h, desktopModeHeight);
    ASSERT_TRUE(waitForSize(display, window, 201, 99, 10000));
    expectFrameSoon(display, window, picture);
    quitWithEscape(window, false);
}

}  // namespace
