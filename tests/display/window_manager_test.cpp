// Under a real window manager, openbox on Xvfb: the question gets the focus
// and the first key answers it, and the window, reparented into a frame, is
// still fitted and shows the picture pixel for pixel; openbox knows both
// windows' class from their first map; and with a panel along the bottom the
// window and its frame stay above it, the picture's lower-left corner in
// sight.
#include "viewer_session.h"  // GoogleTest before Xlib, whose None clashes with it

#include "panels.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class UnderOpenbox : public OpenboxSession {};

// True once the input focus is on window, polled for at most timeoutMs.
bool waitForFocus(Display *display, Window window, int timeoutMs)
{
    return waitUntil(timeoutMs, [&] {
        Window focus = 0;
        int revert;
        XGetInputFocus(display, &focus, &revert);
        return focus == window;
    });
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

std::string textProperty(Display *display, Window window, const char *name)
{
    Atom actual;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 256, False,
                           AnyPropertyType, &actual, &format, &count, &after, &data) == Success &&
        data && format == 8)
        value.assign(reinterpret_cast<char *>(data), count);
    if (data)
        XFree(data);
    return value;
}

// openbox reads a window's class when it maps it and keeps what it read in
// _OB_APP_CLASS and _OB_APP_NAME: a class set after the map stays unknown
// to it, and to every rule and dock that matches on it.
void expectClassFromTheMap(Display *display, Window window, const char *what)
{
    const struct {
        const char *property, *value;
    } recorded[] = {{"_OB_APP_CLASS", "Ravelinth"}, {"_OB_APP_NAME", "ravelinth"}};
    for (const auto &r : recorded) {
        std::string seen;
        waitUntil(5000, [&] {
            seen = textProperty(display, window, r.property);
            return seen == r.value;
        });
        EXPECT_EQ(seen, r.value) << what << "'s " << r.property;
    }
}

TEST_F(UnderOpenbox, ClassKnownFromTheFirstMap)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(151, 91, 24)));
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    expectClassFromTheMap(display, box, "the question");
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    expectClassFromTheMap(display, window, "the picture window");
    quitWithEscape(window, false);
}

// True once openbox's work area for the first desktop is that tall; seen
// holds the last height it had (-1: none).
bool waitForWorkAreaHeight(Display *display, long height, long *seen)
{
    *seen = -1;
    return waitUntil(5000, [&] {
        const std::vector<long> area =
            cardinals(display, DefaultRootWindow(display), "_NET_WORKAREA");
        *seen = area.size() >= 4 ? area[3] : -1;
        return *seen == height;
    });
}

// A panel along the bottom of the screen, as a desktop's taskbar is: a dock
// that keeps the screen's bottom 40 pixels for itself.
const int panelHeight = 40;
const unsigned long panelColour = 0x3366cc;

TEST_F(UnderOpenbox, WindowAndFrameAboveAPanel)
{
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int workHeight = screenHeight - panelHeight;
    ASSERT_TRUE(waitForManagerLoop(display)) << "openbox does not answer";
    const Window panel = showPanel(display, {0, 0, screenWidth, screenHeight}, Side::Bottom,
                                   panelHeight, 0, screenWidth, panelColour);
    long seen = 0;
    ASSERT_TRUE(waitForWorkAreaHeight(display, workHeight, &seen))
        << "openbox did not take the panel: its work area stayed " << seen << " high";
    const struct {
        const char *what;
        int pictureWidth, pictureHeight;
        bool atGlutsPlace;  // the frame's corner at GLUT's (100, 100)
    } cases[] = {
        {"larger than the work area", screenWidth + 20, workHeight + 16, false},
        {"taller than the work area", 600, workHeight + 100, false},
        {"fits where GLUT puts it", 600, 400, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TestPicture picture = patternPicture(c.pictureWidth, c.pictureHeight, 24);
        ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
        const Window window = launch();
        ASSERT_NE(window, 0u);
        std::vector<long> frame;
        int x = 0, y = 0, width = 0, height = 0;
        long fittedWidth = 0, fittedHeight = 0;
        bool inside = false;
        // Until fitted: a window made before the load ended is inside at its first size too.
        waitUntil(5000, [&] {
            frame = cardinals(display, window, "_NET_FRAME_EXTENTS");
            inside = frame.size() == 4 &&
                     windowGeometry(display, window, &x, &y, &width, &height) &&
                     x - frame[0] >= 0 && y - frame[2] >= 0 &&
                     x + width + frame[1] <= screenWidth && y + height + frame[3] <= workHeight;
            if (frame.size() == 4) {
                // As large as the picture, or as all the room the frame leaves.
                fittedWidth = std::min<long>(c.pictureWidth, screenWidth - frame[0] - frame[1]);
                fittedHeight = std::min<long>(c.pictureHeight, workHeight - frame[2] - frame[3]);
            }
            return inside && width == fittedWidth && height == fittedHeight;
        });
        ASSERT_EQ(frame.size(), 4u) << "openbox gave no frame extents";
        EXPECT_TRUE(inside) << "window at (" << x << ", " << y << ") " << width << " x " << height
                            << ", frame " << frame[0] << ", " << frame[1] << ", " << frame[2]
                            << ", " << frame[3] << ": not inside the work area 0, 0, "
                            << screenWidth << " x " << workHeight;
        EXPECT_EQ(width, fittedWidth);
        EXPECT_EQ(height, fittedHeight);
        if (c.atGlutsPlace) {
            EXPECT_EQ(x - frame[0], 100);
            EXPECT_EQ(y - frame[2], 100);
        }
        expectFrameSoon(display, window, picture);
        // The picture's lower-left corner, where it is anchored, on the
        // screen as shown: not under the panel.
        uint32_t corner = 0;
        waitUntil(5000, [&] {
            corner = screenPixel(display, x, y + height - 1);
            return corner == picture.at(0, 0);
        });
        EXPECT_EQ(corner, picture.at(0, 0)) << "the picture's lower-left corner is not in sight";
        EXPECT_EQ(screenPixel(display, x, screenHeight - 1), panelColour) << "no panel below";
        if (!c.atGlutsPlace && c.pictureWidth > screenWidth) {
            EXPECT_TRUE(saveScreenshot(display, DefaultRootWindow(display), "work-area"));
        }
        quitWithEscape(window, false);
    }
    XDestroyWindow(display, panel);
    XSync(display, False);
    EXPECT_TRUE(waitForWorkAreaHeight(display, screenHeight, &seen))
        << "the panel's room not given back: the work area stayed " << seen << " high";
}

}  // namespace
