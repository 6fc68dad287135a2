// The start-up question on Xvfb, answered with real key and pointer events.
// Xvfb has no XF86VidMode, so GLUT's game mode is never possible there and
// every answer, Yes included, must give the ordinary windowed run.
#include "viewer_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

namespace {

class QuestionOnXvfb : public XvfbSession {};

struct AnswerCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Answer answer;
};

void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

class EveryAnswer : public QuestionOnXvfb, public ::testing::WithParamInterface<AnswerCase> {};

// Whatever the answer, the box goes away, the window shows the picture and
// the console carries no extra line.
TEST_P(EveryAnswer, GivesTheWindowedRun)
{
    const TestPicture picture = patternPicture(151, 91, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    const Window window = launch(GetParam().answer);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(waitForWindow(display, questionTitle, 0), 0u) << "the question is still shown";
    ASSERT_TRUE(waitForSize(display, window, 151, 91, 10000));
    expectFrameSoon(display, window, picture);
    quitWithEscape(window, false);
}

INSTANTIATE_TEST_SUITE_P(Answers, EveryAnswer,
                         ::testing::Values(AnswerCase{"key_n", Answer::KeyN},
                                           AnswerCase{"key_y", Answer::KeyY},
                                           AnswerCase{"escape", Answer::Escape},
                                           AnswerCase{"enter_default_yes", Answer::Enter},
                                           AnswerCase{"tab_enter", Answer::TabEnter},
                                           AnswerCase{"right_enter", Answer::RightEnter},
                                           AnswerCase{"click_yes", Answer::ClickYes},
                                           AnswerCase{"click_no", Answer::ClickNo},
                                           AnswerCase{"close_window", Answer::CloseWindow},
                                           AnswerCase{"space_default_yes", Answer::Space},
                                           AnswerCase{"tab_space", Answer::TabSpace}),
                         CaseName());

std::string stringProperty(Display *display, Window window, const char *name, const char *type)
{
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           XInternAtom(display, type, False), &actual, &format, &count, &after,
                           &data) == Success &&
        data) {
        value.assign(reinterpret_cast<char *>(data), count);
    }
    if (data)
        XFree(data);
    return value;
}

std::vector<Atom> atomProperty(Display *display, Window window, const char *name)
{
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False,
                           XA_ATOM, &actual, &format, &count, &after, &data) == Success &&
        data) {
        const long *values = reinterpret_cast<long *>(data);
        atoms.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return atoms;
}

// A fixed-size dialog, centred, named in both encodings, that a window
// manager can close.
TEST_F(QuestionOnXvfb, IsACentredFixedSizeDialog)
{
    ASSERT_TRUE(
        writeFile(dir + "/image.bmp", readBytes(RAVELINTH_TEST_SOURCE "/../samples/image.bmp")));
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);

    // Its properties are set before it is mapped and its place is its own:
    // both waited for, all the same, up to a deadline.
    int x = 0, y = 0, width = 0, height = 0;
    EXPECT_TRUE(waitUntil(5000,
                          [&] {
                              return windowName(display, box) == questionTitle &&
                                     !atomProperty(display, box, "WM_PROTOCOLS").empty() &&
                                     windowGeometry(display, box, &x, &y, &width, &height) &&
                                     x == (1280 - width) / 2 && y == (1024 - height) / 2;
                          }))
        << "the box is at (" << x << ", " << y << "), " << width << " x " << height;
    EXPECT_EQ(windowName(display, box), questionTitle);
    EXPECT_EQ(stringProperty(display, box, "_NET_WM_NAME", "UTF8_STRING"), questionTitle);
    EXPECT_EQ(atomProperty(display, box, "_NET_WM_WINDOW_TYPE"),
              std::vector<Atom>{XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False)});
    const std::vector<Atom> protocols = atomProperty(display, box, "WM_PROTOCOLS");
    EXPECT_NE(std::find(protocols.begin(), protocols.end(),
                        XInternAtom(display, "WM_DELETE_WINDOW", False)),
              protocols.end());

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, box, &hints, &supplied));
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, width);
    EXPECT_EQ(hints.max_width, width);
    EXPECT_EQ(hints.min_height, height);
    EXPECT_EQ(hints.max_height, height);
    // Wide enough for the whole sentence in any of the fonts it may use.
    EXPECT_GT(width, 300);
    ASSERT_TRUE(saveScreenshot(display, box, "question"));

    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(display, window, 401, 301, 10000));  // the bundled sample
    ASSERT_TRUE(waitForDrawing(display, window, 8000)) << "the sample was not drawn";
    ASSERT_TRUE(saveScreenshot(display, window, "viewer"));
    quitWithEscape(window, false);
}

// Where a window manager publishes a work area (here: panels of 100 pixels at the top and 124
// at the bottom, which tell no strut of their own), the box is centred in it rather than on
// the whole monitor. The window manager is the test's: the check window a running one names on
// the root, naming itself again; a work area left by one that has ended counts for nothing.
TEST_F(QuestionOnXvfb, IsCentredInTheWorkArea)
{
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window manager =
        XCreateSimpleWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, 0);
    for (Window named : {DefaultRootWindow(display), manager})
        XChangeProperty(display, named, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&manager), 1);
    const long area[4] = {0, 100, 1280, 800};
    XChangeProperty(display, DefaultRootWindow(display), workArea, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(area), 4);
    XSync(display, False);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(40, 30, 24)));
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    XDeleteProperty(display, DefaultRootWindow(display), workArea);
    XDeleteProperty(display, DefaultRootWindow(display), check);
    XDestroyWindow(display, manager);
    XSync(display, False);
    ASSERT_NE(box, 0u);
    int x = 0, y = 0, width = 0, height = 0;
    const bool centred = waitUntil(5000, [&] {
        return windowGeometry(display, box, &x, &y, &width, &height) && width > 0 &&
               x == (1280 - width) / 2 && y == 100 + (800 - height) / 2;
    });
    EXPECT_TRUE(centred) << "last seen: " << width << " x " << height << " at " << x << ", " << y;
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    quitWithEscape(window, false);
}

// The question goes to the display GLUT is told to use on the command line,
// even when DISPLAY names another.
TEST_F(QuestionOnXvfb, FollowsTheDisplayArgument)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(40, 30, 24)));
    ASSERT_TRUE(startViewer(&run, server, dir, {"-display", server.name}, ":9999"));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    quitWithEscape(window, false);
}

// A key answers on its release, not on its press.
TEST_F(QuestionOnXvfb, KeyActsOnRelease)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(40, 30, 24)));
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);

    keyEvent(display, box, XK_n, true);
    pause(500);  // shows that the press alone does not answer
    EXPECT_NE(waitForWindow(display, questionTitle, 0), 0u) << "answered on the press";
    EXPECT_EQ(waitForWindow(display, viewerTitle, 0), 0u);
    keyEvent(display, box, XK_n, false);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    quitWithEscape(window, false);
}

// The pixels of one button of the box.
Frame buttonPixels(Display *display, Window box, int x, int y)
{
    Frame whole, part;
    EXPECT_TRUE(grabWindow(display, box, &whole));
    part.width = part.windowWidth = 30;
    part.height = part.windowHeight = 10;
    for (int row = 0; row < part.height; ++row)
        for (int col = 0; col < part.width; ++col)
            part.rgb.push_back(whole.at(x - 15 + col, y - 5 + row));
    return part;
}

// A click counts only when pressed and released over the same button; the
// button under the pointer and the one held down are drawn differently.
TEST_F(QuestionOnXvfb, ClickNeedsPressAndReleaseOverOneButton)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(40, 30, 24)));
    // The pointer off the box before it comes, so that the box's first
    // drawing is the plain button; each change of state is then waited for.
    movePointer(display, DefaultRootWindow(display), 0, 0);
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    int yesX, yesY, noX, noY;
    ASSERT_TRUE(findButton(display, box, 0, &yesX, &yesY));
    ASSERT_TRUE(findButton(display, box, 1, &noX, &noY));

    const Frame plain = buttonPixels(display, box, noX, noY);
    movePointer(display, box, noX, noY);
    Frame hovered;
    EXPECT_TRUE(waitUntil(2000, [&] {
        hovered = buttonPixels(display, box, noX, noY);
        return hovered.rgb != plain.rgb;
    })) << "hover is not shown";
    pressButton(display, true);
    Frame pressed;
    EXPECT_TRUE(waitUntil(2000, [&] {
        pressed = buttonPixels(display, box, noX, noY);
        return pressed.rgb != hovered.rgb;
    })) << "the pressed state is not shown";

    // Pressed on No, released over Yes: no answer.
    movePointer(display, box, yesX, yesY);
    pressButton(display, false);
    pause(500);  // shows that no answer comes
    EXPECT_NE(waitForWindow(display, questionTitle, 0), 0u) << "a dragged-off click answered";

    // Pressed on Yes, released outside any button: still no answer.
    pressButton(display, true);
    movePointer(display, box, 5, 5);
    pressButton(display, false);
    pause(500);  // shows that no answer comes
    EXPECT_NE(waitForWindow(display, questionTitle, 0), 0u) << "a dragged-off click answered";

    clickAt(display, box, noX, noY);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    quitWithEscape(window, false);
}

// The height of the question's line of text: the rows of the box's upper
// half (above the buttons) holding dark grey pixels, the text's colour or
// its antialiased edge; the blue question icon is not grey.
int textHeight(const Frame &frame)
{
    int first = -1, last = -1;
    for (int row = 0; row < frame.height / 2; ++row)
        for (int col = 0; col < frame.width; ++col) {
            const uint32_t p = frame.at(col, row);
            const int r = int(p >> 16), g = int(p >> 8 & 0xff), b = int(p & 0xff);
            if (r < 0x60 && g < 0x60 && b < 0x60 && std::abs(r - b) < 0x20) {
                if (first < 0)
                    first = row;
                last = row;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

// At 96, 144 and 192 dpi the box, its text and its buttons grow with the
// density, and the answer keys work at each.
TEST_F(QuestionOnXvfb, ScalesWithTheScreensDensity)
{
    if (!*RAVELINTH_XRDB)
        GTEST_SKIP() << "xrdb (x11-xserver-utils) is not installed; densities left untried";
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(40, 30, 24)));
    const struct {
        int dpi;
        Answer answer;
    } densities[] = {{96, Answer::KeyN}, {144, Answer::Enter}, {192, Answer::ClickNo}};
    int width96 = 0, height96 = 0, text96 = 0;
    for (const auto &d : densities) {
        SCOPED_TRACE(std::to_string(d.dpi) + " dpi");
        ASSERT_TRUE(setServerDpi(server, dir, RAVELINTH_XRDB, d.dpi));
        ASSERT_TRUE(startViewer(&run, server, dir));
        const Window box = waitForQuestion(display, 15000);
        ASSERT_NE(box, 0u);
        int x, y, width, height;
        ASSERT_TRUE(windowGeometry(display, box, &x, &y, &width, &height));
        // The box is drawn once its buttons are (waitForQuestion); the line
        // is waited for too, at the box's own size.
        Frame frame;
        EXPECT_TRUE(waitForFrame(
            display, box, 5000,
            [&](const Frame &f) {
                return f.windowWidth == width && f.windowHeight == height && textHeight(f) > 0;
            },
            &frame))
            << "no line of text in the box";
        const int text = textHeight(frame);
        if (d.dpi != 144) {
            const std::string name = "question-" + std::to_string(d.dpi) + "dpi";
            ASSERT_TRUE(saveScreenshot(display, box, name.c_str()));
        }
        if (d.dpi == 96) {
            width96 = width;
            height96 = height;
            text96 = text;
            // A line of a 14-pixel font, not a 2-mm speck nor a giant.
            EXPECT_GE(text, 10);
            EXPECT_LE(text, 20);
        } else {
            // Within a few pixels: each length of the layout is rounded on
            // its own, and the font's hinting rounds its glyphs.
            const double scale = d.dpi / 96.0;
            EXPECT_NEAR(width, width96 * scale, 4 + width96 * scale * 0.02);
            EXPECT_NEAR(height, height96 * scale, 4);
            EXPECT_NEAR(text, text96 * scale, 3);
        }
        answerQuestion(display, box, d.answer);
        const Window window = waitForWindow(display, viewerTitle, 15000);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(waitForSize(display, window, 40, 30, 10000));
        quitWithEscape(window, false);
    }
}

// A screen smaller than the density asks for, a server of its own: 1024 x 768 at 288 dpi,
// where a box of 96 dpi's layout scaled three times would be some 1200 pixels wide.
class QuestionOnSmallScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!*RAVELINTH_XRDB)
            GTEST_SKIP() << "xrdb (x11-xserver-utils) is not installed; the density cannot be set";
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(startXvfb(&server, dir, "1024x768x24")) << server.log;
        display = XOpenDisplay(server.name.c_str());
        ASSERT_NE(display, nullptr);
        // A window of the viewer's may go between this test's listing of
        // the windows and its look at one, which Xlib's default handler
        // would make the end of the test's process.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }

    void TearDown() override
    {
        if (run.pid > 0 && viewerAlive(&run)) {
            killViewer(&run, SIGKILL);
            waitViewer(&run, 5000);
        }
        if (display)
            XCloseDisplay(display);
        stopServer(&server);
        removeTree(dir);
    }

    XServer server;
    Display *display = nullptr;
    std::string dir;
    ViewerRun run;
};

// The whole box lies on the screen, both its buttons with it, and they answer.
TEST_F(QuestionOnSmallScreen, FitsAt288Dpi)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(40, 30, 24)));
    ASSERT_TRUE(setServerDpi(server, dir, RAVELINTH_XRDB, 288));
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);

    // Polled: the box is sized before it is mapped, its buttons drawn on its first exposure.
    int x = 0, y = 0, width = 0, height = 0, yesX = -1, yesY = -1, noX = -1, noY = -1;
    const bool fits = waitUntil(5000, [&] {
        return windowGeometry(display, box, &x, &y, &width, &height) && x >= 0 && y >= 0 &&
               x + width <= 1024 && y + height <= 768 &&
               findButton(display, box, 0, &yesX, &yesY) && findButton(display, box, 1, &noX, &noY);
    });
    EXPECT_TRUE(fits) << "last seen: " << width << " x " << height << " at " << x << ", " << y
                      << "; Yes at " << yesX << ", " << yesY << "; No at " << noX << ", " << noY;
    // Still drawn large: the density is not given up for a small box.
    EXPECT_GT(width, 600);
    EXPECT_LT(yesX, noX);
    ASSERT_TRUE(saveScreenshot(display, box, "question-288dpi-1024x768"));

    clickAt(display, box, noX, noY);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(display, window, 40, 30, 10000));
    pressKey(display, window, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000));
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
}

}  // namespace
