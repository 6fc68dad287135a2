// The real viewer on a real Xvfb server: its window, its pixels read back from
// the window, its console text and its exit, driven by XTest key events.
#include "special_files.h"
#include "viewer_session.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const int screenWidth = 1280;
const int screenHeight = 1024;

class ViewerOnXvfb : public XvfbSession {};

class ShowsPicture : public ViewerOnXvfb, public ::testing::WithParamInterface<ShownCase> {};

// The window takes the picture's size and shows it exactly, padding and
// red/blue order included; ESC then ends the run with status 1.
TEST_P(ShowsPicture, FitsWindowAndMatchesEveryPixel)
{
    const ShownCase &c = GetParam();
    const Window window = launchShowing(patternPicture(c.width, c.height, c.bits), c.storage);
    ASSERT_NE(window, 0u);
    int x = 0, y = 0, w, h;
    EXPECT_TRUE(waitUntil(
        5000,
        [&] { return windowGeometry(display, window, &x, &y, &w, &h) && x == 100 && y == 100; }))
        << "the window is at (" << x << ", " << y << ")";
    EXPECT_EQ(windowName(display, window), viewerTitle);

    quitWithEscape(window, false);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ShowsPicture,
    ::testing::Values(
        ShownCase{"rgb_200x100", 200, 100, 24}, ShownCase{"rgb_odd_101x37", 101, 37, 24},
        ShownCase{"rgb_one_pixel_rows_3x250", 3, 250, 24}, ShownCase{"grey_odd_203x61", 203, 61, 8},
        ShownCase{"grey_5x2", 5, 2, 8},
        // A side of one pixel: the window's side is one
        // pixel too, which the projection must still map.
        ShownCase{"rgb_1x1", 1, 1, 24}, ShownCase{"grey_1x1", 1, 1, 8},
        ShownCase{"rgb_1x4", 1, 4, 24}, ShownCase{"grey_1x4", 1, 4, 8},
        ShownCase{"rgb_4x1", 4, 1, 24}, ShownCase{"grey_4x1", 4, 1, 8},
        ShownCase{"rgb_1x300", 1, 300, 24}, ShownCase{"grey_1x300", 1, 300, 8},
        // Rows stored top row first, with biSizeImage and without.
        ShownCase{"rgb_top_down_101x37", 101, 37, 24, Storage::TopDown},
        ShownCase{"rgb_top_down_size_computed_101x37", 101, 37, 24, Storage::TopDownSizeComputed},
        ShownCase{"grey_top_down_203x61", 203, 61, 8, Storage::TopDown},
        ShownCase{"grey_top_down_size_computed_203x61", 203, 61, 8, Storage::TopDownSizeComputed}),
    CaseName());

// Answered once the user has read the question, by when the viewer has
// made the picture window and drawn its first frame beforehand, on the GL
// context it warmed: no state of the warming may reach the picture. The
// pictures are one band or several, their widths and band heights powers
// of two or not, the last band of another height (a band is 262144 pixels:
// 262 rows of 1000, 256 of 1024, 512 of 512), and a side of 3, which
// llvmpipe draws with code of its own: a last band 3 rows high, a picture 3
// pixels wide.
class ShownAfterReading : public ViewerOnXvfb, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownAfterReading, MatchesEveryPixel)
{
    const ShownCase &c = GetParam();
    const TestPicture picture = patternPicture(c.width, c.height, c.bits);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture, c.storage));
    const Window window = launch(Answer::KeyN, 1000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(display, window, c.width, c.height, 10000));
    expectFrameSoon(display, window, picture);
    quitWithEscape(window, false);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, ShownAfterReading,
    ::testing::Values(ShownCase{"rgb_bands_262_and_128_1000x390", 1000, 390, 24},
                      ShownCase{"grey_bands_262_and_128_1000x390", 1000, 390, 8},
                      ShownCase{"rgb_bands_256_1024x512", 1024, 512, 24},
                      ShownCase{"grey_bands_512_and_88_512x600", 512, 600, 8},
                      ShownCase{"rgb_one_band_256x100", 256, 100, 24},
                      ShownCase{"grey_one_band_101x37", 101, 37, 8},
                      ShownCase{"rgb_bands_262_and_3_1000x265", 1000, 265, 24},
                      ShownCase{"grey_three_wide_3x40", 3, 40, 8}),
    CaseName());

// Every resize re-centres the picture, cuts it at the top and right when the
// window is smaller, and brings it back to the centre when it grows again. A
// side of one pixel lands where the projection puts it at every size too.
TEST_F(ViewerOnXvfb, RecentresOnEveryResize)
{
    struct Size {
        int width, height;
    };
    const struct {
        int width, height, bits;
        std::vector<Size> sizes;
    } runs[] = {
        // Odd sides, so that halving the difference instead of each side shows.
        {101, 61, 24, {{351, 250}, {350, 301}, {640, 480}, {80, 40}, {101, 60}, {523, 411}}},
        {1, 61, 24, {{351, 250}, {2, 2}, {640, 1}, {1, 480}, {1, 61}}},
        {61, 1, 8, {{351, 250}, {2, 2}, {640, 1}, {1, 480}, {61, 1}}},
        // Smaller than the picture in one side, the other or both, then back:
        // what is cut comes back, and nothing else moves.
        {403,
         301,
         24,
         {{200, 150}, {403, 100}, {100, 301}, {402, 300}, {404, 90}, {403, 301}, {600, 500}}},
        {333,
         222,
         8,
         {{200, 150}, {333, 100}, {100, 222}, {332, 221}, {334, 90}, {333, 222}, {600, 500}}},
    };
    for (const auto &r : runs) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        const TestPicture picture = patternPicture(r.width, r.height, r.bits);
        const Window window = launchShowing(picture);
        ASSERT_NE(window, 0u);
        for (const Size &size : r.sizes) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
            XResizeWindow(display, window, unsigned(size.width), unsigned(size.height));
            XSync(display, False);
            ASSERT_TRUE(waitForSize(display, window, size.width, size.height, 10000));
            expectFrameSoon(display, window, picture);
        }
        quitWithEscape(window, false);
    }
}

// Keys other than ESC change nothing: the viewer stays up and the picture
// stays where it is.
TEST_F(ViewerOnXvfb, IgnoresOtherKeys)
{
    const TestPicture picture = patternPicture(120, 80, 24);
    const Window window = launchShowing(picture);
    ASSERT_NE(window, 0u);

    for (unsigned long key : {XK_a, XK_q, XK_Q, XK_Return, XK_space, XK_BackSpace, XK_Delete,
                              XK_Left, XK_F1, XK_KP_Enter})
        pressKey(display, window, key);
    pause(500);  // shows that none of them ends it
    EXPECT_TRUE(viewerAlive(&run));
    expectFrameSoon(display, window, picture);
    quitWithEscape(window, false);
}

struct FailedCase {
    const char *name;
    std::vector<uint8_t> (*file)();  // nullptr: no image.bmp at all
    int windowWidth;                 // 0: the screen's
    int windowHeight;
};

std::vector<uint8_t> claimsHugeSize()
{
    // 60 bytes whose header claims 32767 x 32767 at 24 bits.
    return makeBmp(bmpFields(32767, 32767, 24, 0), std::vector<uint8_t>(6, 0x55));
}

std::vector<uint8_t> claimsNegativeWidth()
{
    return makeBmp(bmpFields(-40, 30, 24, 0), std::vector<uint8_t>(3600, 0x55));
}

std::vector<uint8_t> claimsZeroHeight()
{
    return makeBmp(bmpFields(40, 0), {});
}

std::vector<uint8_t> fourBitsPerPixel()
{
    return makeBmp(bmpFields(8, 8, 4), std::vector<uint8_t>(32, 0x11));
}

void PrintTo(const FailedCase &c, std::ostream *out)
{
    *out << c.name;
}

class FailedLoad : public ViewerOnXvfb, public ::testing::WithParamInterface<FailedCase> {};

// A load that fails prints the error line last, keeps the window only as
// large as the screen (or at its first size when the header gives nothing
// drawable), and leaves it black and running.
TEST_P(FailedLoad, StaysUpOnBlackBackground)
{
    const FailedCase &c = GetParam();
    if (c.file) {
        ASSERT_TRUE(writeFile(dir + "/image.bmp", c.file()));
    }
    const Window window = launch();
    ASSERT_NE(window, 0u);
    const int width = c.windowWidth ? c.windowWidth : screenWidth;
    const int height = c.windowHeight ? c.windowHeight : screenHeight;
    ASSERT_TRUE(waitForSize(display, window, width, height, 10000));

    pause(700);  // long enough for a wrong resize or a crash to show
    EXPECT_TRUE(viewerAlive(&run));
    int x, y, w, h;
    ASSERT_TRUE(windowGeometry(display, window, &x, &y, &w, &h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    expectFrameSoon(display, window, TestPicture{});

    quitWithEscape(window, true);
}

INSTANTIATE_TEST_SUITE_P(Files, FailedLoad,
                         ::testing::Values(FailedCase{"missing", nullptr, 350, 350},
                                           FailedCase{"four_bits", fourBitsPerPixel, 350, 350},
                                           FailedCase{"zero_height", claimsZeroHeight, 350, 350},
                                           FailedCase{"negative_width", claimsNegativeWidth, 350,
                                                      350},
                                           FailedCase{"claims_32767_square", claimsHugeSize, 0, 0}),
                         CaseName());

}  // namespace

namespace {

// image.bmp as something other than a plain picture file.
struct SpecialFileCase {
    const char *name;
    bool (*make)(const std::string &path);
    bool loads;         // false: the load fails and the window stays black
    bool deniedToRoot;  // only a user without the right to read sees it
};

void PrintTo(const SpecialFileCase &c, std::ostream *out)
{
    *out << c.name;
}

const TestPicture &farLargerPicture()
{
    static const TestPicture picture = patternPicture(40, 30, 24);
    return picture;
}

bool makeUnreadableFile(const std::string &path)
{
    return writePicture(path, patternPicture(40, 30, 24)) && chmod(path.c_str(), 0) == 0;
}

bool makeFarLargerPicture(const std::string &path)
{
    return makeFarLargerFile(path, pictureFile(farLargerPicture()));
}

class SpecialFile : public ViewerOnXvfb, public ::testing::WithParamInterface<SpecialFileCase> {};

// Whatever image.bmp is, the viewer comes up, stays up and ends on ESC.
TEST_P(SpecialFile, ViewerStaysUp)
{
    const SpecialFileCase &c = GetParam();
    if (c.deniedToRoot && geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads a file whatever its permissions say";
    ASSERT_TRUE(c.make(dir + "/image.bmp"));
    const Window window = launch();
    ASSERT_NE(window, 0u);
    const TestPicture shown = c.loads ? farLargerPicture() : TestPicture{};
    const int width = c.loads ? shown.width : 350;
    const int height = c.loads ? shown.height : 350;
    ASSERT_TRUE(waitForSize(display, window, width, height, 10000));
    pause(700);  // long enough for a crash to show
    EXPECT_TRUE(viewerAlive(&run));
    expectFrameSoon(display, window, shown);
    quitWithEscape(window, !c.loads);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFile,
    ::testing::Values(SpecialFileCase{"directory", makeDirectory, false, false},
                      SpecialFileCase{"empty", makeEmptyFile, false, false},
                      SpecialFileCase{"link_to_dev_zero", makeLinkToDevZero, false, false},
                      SpecialFileCase{"unreadable", makeUnreadableFile, false, true},
                      SpecialFileCase{"far_larger_than_header", makeFarLargerPicture, true, false}),
    CaseName());

}  // namespace
