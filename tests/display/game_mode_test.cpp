// Full-screen on a real Xorg server (dummy video driver, 1024 x 768 desktop at
// depth 16 or 24, with a 640 x 480 mode): the video mode switch, the picture
// centred in what the display shows, on exactly the pixels a 640 x 480
// surface of its own would put it on, and the desktop mode back after ESC
// (after a signal: desktop_restore_test.cpp).
#include "viewer_session.h"

#include <X11/keysym.h>
#include <sys/wait.h>

namespace {

class ViewerOnXorg : public XorgSession {};
class ViewerOnXorgDepth24 : public XorgDepth24Session {};

struct YesCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Answer answer;
    // How long the question is read first: long enough, and the surface takes
    // a GL context the viewer has drawn every kind of band with meanwhile.
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    int readingMs = 0;
};

void PrintTo(const YesCase &c, std::ostream *out)
{
    *out << c.name;
}

// The picture on the game-mode surface as the display shows it: centred in
// the 640 x 480 the mode shows, the surface's top-left part, and landing
// there as on a 640 x 480 surface under the projection of 639 x 479 units;
// the rows of the surface below the display lift it by their number. left
// and bottom are the picture's first column and row in the mode, the row
// counted from the mode's bottom, as GL counts.
void expectCentredInTheMode(Display *display, Window surface, const TestPicture &picture, int left,
                            int bottom)
{
    // GLUT creates the surface at the mode's size and then reshapes it.
    int x, y, width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    ASSERT_TRUE(windowGeometry(display, surface, &x, &y, &width, &height));
    ASSERT_GE(height, 480);
    expectFramePlacedSoon(display, surface, picture, left, (height - 480) + bottom);
}

class AnswersYes : public ViewerOnXorg, public ::testing::WithParamInterface<YesCase> {};

// Yes switches to 640 x 480, shows the picture centred in those 640 x 480
// pixels, and ESC brings the desktop mode back before the farewell and exit 1.
TEST_P(AnswersYes, CentresInGameModeAndRestoresOnEscape)
{
    const TestPicture picture = depth16Picture(200, 100);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    const Window surface = enterGameMode(GetParam().answer, GetParam().readingMs);
    ASSERT_NE(surface, 0u);
    // Starts of 220 and 190 units land at 220.34 and 190.40 pixels of 640 x
    // 480: on column 220 and row 190.
    expectCentredInTheMode(display, surface, picture, 220, 190);

    // Back by the time the viewer has ended, not after.
    quitGameModeWithEscape(surface, 0);
    EXPECT_EQ(viewerStderr(run), "");
}

// At depth 24 a 300 x 200 picture starts at 170 and 140 units: 170.27 and
// 140.29 pixels, so on column 170 and row 140 of the mode (its top row 140
// rows below the mode's top). Through a projection of the whole 1024 x 768
// surface its start of 288 + 140 rows would land at 428.56: a row higher.
TEST_F(ViewerOnXorgDepth24, GameModeOnTheModesOwnPixels)
{
    const TestPicture picture = patternPicture(300, 200, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    expectCentredInTheMode(display, surface, picture, 170, 140);
    quitGameModeWithEscape(surface, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswersYes,
                         ::testing::Values(YesCase{"key_y", Answer::KeyY},
                                           YesCase{"enter_default", Answer::Enter},
                                           YesCase{"click_yes", Answer::ClickYes},
                                           YesCase{"space_default", Answer::Space},
                                           YesCase{"key_y_after_reading", Answer::KeyY, 1000}),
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
