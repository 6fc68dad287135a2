// Under a real window manager, openbox on Xvfb: the question gets the focus
// and the first key answers it, and the window, reparented into a frame, is
// still fitted and shows the picture pixel for pixel.
#include "viewer_session.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class UnderOpenbox : public OpenboxSession {};

// True once the input focus is on window, polled for at most timeoutMs.
bool waitForFocus(Display *display, Window window, int timeoutMs)
{
    for (int waited = 0; waited <= scaledMs(timeoutMs); waited += 20) {
        Window focus = 0;
        int revert;
        XGetInputFocus(display, &focus, &revert);
        if (focus == window)
            return true;
        pause(20);
    }
    return false;
}

TEST_F(UnderOpenbox, QuestionTakesTheFirstKeyAndTheWindowFits)
{
    const TestPicture picture = patternPicture(151, 91, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(waitForFocus(display, box, 5000)) << "the question does not have the focus";

    // The key as the keyboard sends it, to whatever has the focus.
    const KeyCode n = XKeysymToKeycode(display, XK_n);
    XTestFakeKeyEvent(display, n, True, 0);
    XTestFakeKeyEvent(display, n, False, 0);
    XSync(display, False);

    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u) << "the first key did not answer";
    ASSERT_TRUE(waitForSize(display, window, 151, 91, 10000));
    expectFrameSoon(display, window, picture);
    quitWithEscape(window, false);
}

}  // namespace
