// Both of our windows say whose they are, as docks and window managers read
// it: class, UTF-8 title, process and machine, the icon at the sizes the
// build renders (pixel for pixel), and size hints that follow the fit.
#include "viewer_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <png.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<unsigned long> cardinalProperty(Display *display, Window window, const char *name)
{
    std::vector<unsigned long> values;
    long offset = 0;
    for (;;) {
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), offset, 65536,
                               False, XA_CARDINAL, &actual, &format, &count, &after,
                               &data) != Success)
            break;
        if (data && format == 32) {
            // Xlib hands 32-bit items out as longs, sign-extended.
            const long *items = reinterpret_cast<long *>(data);
            for (unsigned long i = 0; i < count; ++i)
                values.push_back(uint32_t(items[i]));
        }
        if (data)
            XFree(data);
        if (after == 0 || count == 0)
            break;
        offset += long(count);
    }
    return values;
}

std::string utf8Property(Display *display, Window window, const char *name)
{
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &actual, &format, &count,
                           &after, &data) == Success &&
        data)
        value.assign(reinterpret_cast<char *>(data), count);
    if (data)
        XFree(data);
    return value;
}

// The rendered icon of that size, as _NET_WM_ICON lays it out: width,
// height, then ARGB pixels.
std::vector<unsigned long> renderedIcon(int size)
{
    const std::string path = std::string(RAVELINTH_ICON_DIR "/") + std::to_string(size) + "x" +
                             std::to_string(size) + "/ravelinth.png";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::vector<unsigned long> icon;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return icon;
    }
    png.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> argb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, argb.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << path;
        return icon;
    }
    icon = {png.width, png.height};
    for (size_t i = 0; i + 3 < argb.size(); i += 4)
        icon.push_back((unsigned long)argb[i] << 24 | (unsigned long)argb[i + 1] << 16 |
                       (unsigned long)argb[i + 2] << 8 | argb[i + 3]);
    return icon;
}

// Every property of a window of ours, title its name and pid its process.
void expectIdentity(Display *display, Window window, const char *title, pid_t pid)
{
    // Set before the window is mapped, but waited for all the same: the
    // last property set, the icon, there.
    EXPECT_TRUE(waitUntil(5000,
                          [&] {
                              return !cardinalProperty(display, window, "_NET_WM_ICON").empty() &&
                                     windowName(display, window) == title;
                          }))
        << "no icon, or the title is \"" << windowName(display, window) << "\"";
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(display, window, &hint)) << "no WM_CLASS";
    EXPECT_STREQ(hint.res_name, "ravelinth");
    EXPECT_STREQ(hint.res_class, "Ravelinth");
    XFree(hint.res_name);
    XFree(hint.res_class);

    EXPECT_EQ(windowName(display, window), title);
    EXPECT_EQ(utf8Property(display, window, "_NET_WM_NAME"), title);

    EXPECT_EQ(cardinalProperty(display, window, "_NET_WM_PID"),
              std::vector<unsigned long>{(unsigned long)pid});
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    XTextProperty machine{};
    ASSERT_TRUE(XGetWMClientMachine(display, window, &machine)) << "no WM_CLIENT_MACHINE";
    EXPECT_EQ(std::string(reinterpret_cast<char *>(machine.value), machine.nitems), host);
    XFree(machine.value);

    std::vector<unsigned long> expected;
    for (int size : {16, 32, 48}) {
        const std::vector<unsigned long> icon = renderedIcon(size);
        expected.insert(expected.end(), icon.begin(), icon.end());
    }
    const std::vector<unsigned long> icon = cardinalProperty(display, window, "_NET_WM_ICON");
    // The sizes first, so that a mismatch says which part differs.
    std::vector<std::string> sizes;
    for (size_t at = 0; at + 1 < icon.size(); at += 2 + icon[at] * icon[at + 1])
        sizes.push_back(std::to_string(icon[at]) + "x" + std::to_string(icon[at + 1]));
    EXPECT_EQ(sizes, (std::vector<std::string>{"16x16", "32x32", "48x48"}));
    size_t differs = 0;
    while (differs < icon.size() && differs < expected.size() && icon[differs] == expected[differs])
        ++differs;
    EXPECT_TRUE(icon == expected) << "the icon's pixels differ from the rendered PNGs, first at "
                                  << differs << " of " << icon.size() << ": " << std::hex
                                  << (differs < icon.size() ? icon[differs] : 0) << " for "
                                  << (differs < expected.size() ? expected[differs] : 0);
}

enum class Kind { Question, Window, WindowAfterFailedLoad };

struct IdentityCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Kind kind;
};

void PrintTo(const IdentityCase &c, std::ostream *out)
{
    *out << c.name;
}

class IdentityOnXvfb : public XvfbSession, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityOnXvfb, EveryPropertyPresent)
{
    const Kind kind = GetParam().kind;
    if (kind != Kind::WindowAfterFailedLoad) {
        ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(213, 117, 24)));
    }
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    if (kind == Kind::Question) {
        expectIdentity(display, box, questionTitle, run.pid);
        answerQuestion(display, box, Answer::KeyN);
        const Window window = waitForWindow(display, viewerTitle, 15000);
        ASSERT_NE(window, 0u);
        quitWithEscape(window, false);
        return;
    }
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    const bool loads = kind == Kind::Window;
    if (loads) {
        ASSERT_TRUE(waitForSize(display, window, 213, 117, 10000));
    } else {
        pause(500);  // shows that the failed load changes none of it
    }
    expectIdentity(display, window, viewerTitle, run.pid);

    // The hints give the size the window was fitted to, not GLUT's first.
    XSizeHints hints{};
    long supplied = 0;
    EXPECT_TRUE(waitUntil(5000,
                          [&] {
                              return XGetWMNormalHints(display, window, &hints, &supplied) &&
                                     hints.width == (loads ? 213 : 350) &&
                                     hints.height == (loads ? 117 : 350);
                          }))
        << "the hints give " << hints.width << " x " << hints.height;
    quitWithEscape(window, !loads);
}

INSTANTIATE_TEST_SUITE_P(Windows, IdentityOnXvfb,
                         ::testing::Values(IdentityCase{"question", Kind::Question},
                                           IdentityCase{"picture_window", Kind::Window},
                                           IdentityCase{"window_after_failed_load",
                                                        Kind::WindowAfterFailedLoad}),
                         CaseName());

class IdentityOnXorg : public XorgSession {};

// The game-mode surface is the picture window of a full-screen run.
TEST_F(IdentityOnXorg, FullScreenSurface)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", depth16Picture(200, 100)));
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    int width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    expectIdentity(display, surface, viewerTitle, run.pid);
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000));
}

}  // namespace
