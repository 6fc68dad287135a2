// The real ravelinth.exe under Wine on an Xvfb started here, looked at and
// driven as on Linux: the question, the window, its pixels, the console text
// (compared with the Linux viewer's, line by line), the exit and full-screen.
#include "windows_session.h"

namespace {

class ShowsPicture : public WindowsViewer, public ::testing::WithParamInterface<ShownCase> {};

// Answered No: the window titled as on Linux takes the picture's size and
// shows it pixel for pixel (rows with padding bytes that are not zero).
TEST_P(ShowsPicture, FitsWindowAndMatchesEveryPixel)
{
    const ShownCase &c = GetParam();
    const TestPicture picture = patternPicture(c.width, c.height, c.bits);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    const std::string linuxText = linuxConsole(false);
    startAndAnswer(XK_n);
    const Window window = waitForWindow(display, viewerTitle, 30000);
    ASSERT_NE(window, 0u) << "no window titled " << viewerTitle;
    EXPECT_TRUE(waitForSize(display, window, c.width, c.height, 10000));
    expectFrameSoon(display, window, picture);
    quitLikeLinux(window, linuxText);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ShowsPicture,
                         ::testing::Values(ShownCase{"rgb_odd_101x37", 101, 37, 24},
                                           ShownCase{"grey_odd_203x61", 203, 61, 8}),
                         CaseName());

// No image.bmp: the error line after the key help, and the window stays at
// its first size with only the black background.
TEST_F(WindowsViewer, MissingImageGivesErrorLineAndBlackWindow)
{
    const std::string linuxText = linuxConsole(true);
    startAndAnswer(XK_n);
    const Window window = waitForWindow(display, viewerTitle, 30000);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForSize(display, window, 350, 350, 10000));
    expectFrameSoon(display, window, TestPicture{});
    quitLikeLinux(window, linuxText);
}

// The window is fitted to the picture but kept within the screen, whose
// size GLUT reads from Windows.
TEST_F(WindowsViewer, PictureLargerThanScreenGivesScreenSizedWindow)
{
    const TestPicture picture = patternPicture(screenWidth + 220, screenHeight + 76, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    startAndAnswer(XK_n);
    const Window window = waitForWindow(display, viewerTitle, 30000);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForSize(display, window, screenWidth, screenHeight, 10000));
    // Cut at the top and right, its lower-left corner on the window's.
    expectFrameSoon(display, window, picture, 0, 0);
}

// Yes where the display cannot do 640x480:16 (Wine cannot change Xvfb's
// mode, and says so): the same windowed run as No, without a word of ours.
// freeglut's Windows port, unlike its X11 one, reports the refused mode on
// standard error.
TEST_F(WindowsViewer, YesWithoutTheModeGivesTheWindowedRun)
{
    const TestPicture picture = patternPicture(200, 100, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    const std::string linuxText = linuxConsole(false);
    startAndAnswer(XK_y);
    const Window window = waitForWindow(display, viewerTitle, 30000);
    ASSERT_NE(window, 0u) << "no window titled " << viewerTitle;
    EXPECT_TRUE(waitForSize(display, window, 200, 100, 10000));
    expectFrameSoon(display, window, picture);
    quitLikeLinux(window, linuxText,
                  "freeglut (" + windowsPath(RAVELINTH_BINARY) +
                      "): The graphics mode is not supported. Problem with requested mode: "
                      "640x480:16@0\r\n");
}

// Full-screen on Xorg with the dummy driver (a 1024 x 768 desktop at depth 16
// with a 640 x 480 mode), where Wine switches the mode for real.
class WindowsFullScreen : public WindowsViewer {
protected:
    static void SetUpTestSuite() { startWineSession(Server::Xorg); }

    std::string lastMode;

    bool waitForMode(int width, int height, int timeoutMs)
    {
        // Each poll also asks RandR for the screen: the dummy driver reports a
        // mode change to RandR clients only when one asks, and Wine waits for
        // that report before it goes on (without the question, the switch to
        // 640 x 480 or back stalls until some other client asks).
        return waitUntil(timeoutMs, [&] {
            Display *fresh = XOpenDisplay(server.name.c_str());
            int w = 0, h = 0;
            if (fresh)
                queryRandrScreen(fresh);
            const bool known = fresh && currentVideoMode(fresh, &w, &h);
            if (fresh)
                XCloseDisplay(fresh);
            if (known && w == width && h == height)
                return true;
            lastMode = known ? std::to_string(w) + " x " + std::to_string(h) : "unknown";
            return false;
        });
    }

    // Answers Yes and waits for the 640 x 480 mode and freeglut's surface.
    Window enterGameMode()
    {
        startAndAnswer(XK_y);
        EXPECT_TRUE(waitForMode(640, 480, 30000))
            << "the display did not switch to 640 x 480 but shows " << lastMode
            << "; the viewer's standard error: " << viewerStderr(run) << "; a window titled "
            << viewerTitle << (waitForWindow(display, viewerTitle, 0) ? " is" : " is not")
            << " open";
        const Window surface = waitForWindow(display, gameModeTitle, 30000);
        EXPECT_NE(surface, 0u) << "no window titled " << gameModeTitle;
        return surface;
    }
};

// Yes: the mode switch, the picture centred in the 640 x 480 surface, and ESC
// giving the desktop mode back before the farewell and exit status 1.
TEST_F(WindowsFullScreen, CentresInGameModeAndRestoresOnEscape)
{
    // Colours the depth-16 visual shows exactly.
    const TestPicture picture = depth16Picture(200, 100);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    const Window surface = enterGameMode();
    ASSERT_NE(surface, 0u);
    EXPECT_TRUE(waitForSize(display, surface, 640, 480, 10000));
    expectFrameSoon(display, surface, picture);
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 15000)) << "the viewer did not end on ESC";
    EXPECT_TRUE(waitForMode(1024, 768, 5000))
        << "the desktop was left in the game mode: " << lastMode;
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    const Console windows = splitConsole(viewerStdout(run));
    EXPECT_EQ(windows.lf, 0);
    std::string text;
    for (const std::string &line : windows.lines)
        text += line + "\n";
    expectConsole(text, false);
    EXPECT_EQ(viewerStderr(run), "");
}

// Ctrl+C in full-screen (Wine turns SIGINT into the console's CTRL_C_EVENT):
// the desktop mode comes back, which Wine would not do by itself when the
// process ends, and the process ends without the farewell.
TEST_F(WindowsFullScreen, InterruptRestoresDesktopMode)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(64, 32, 24)));
    const Window surface = enterGameMode();
    ASSERT_NE(surface, 0u);
    ASSERT_TRUE(waitForDrawing(display, surface, 10000)) << "the picture was not drawn";
    killViewer(&run, SIGINT);
    ASSERT_TRUE(waitViewer(&run, 15000)) << "Ctrl+C did not end the viewer";
    EXPECT_TRUE(waitForMode(1024, 768, 5000))
        << "the desktop was left in the game mode: " << lastMode;
    EXPECT_EQ(viewerStdout(run).find("Auteur"), std::string::npos);
}

}  // namespace
