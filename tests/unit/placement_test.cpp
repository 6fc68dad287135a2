// Where the picture goes: window fit, projection edge, landing pixel, centring.
#include "landing_pixel.h"
#include "placement.h"

#include <gtest/gtest.h>

namespace {

TEST(Placement, CentredStartHalvesTruncatedApartAndClampedAtZero)
{
    const struct {
        int surface, extent, start;
    } cases[] = {
        // clang-format off
        {351, 100, 125},  // 175 - 50
        {250, 60, 95},    // 125 - 30
        {350, 101, 125},  // 175 - 50, not (350 - 101) / 2 = 124
        {350, 350, 0},
        {349, 350, 0},    // 174 - 175 clamps to 0
        {100, 4000, 0},
        {1, 1, 0},
        {640, 0, 320},
        {640, -480, 560},  // a top-down height; never drawn, only placed
        // clang-format on
    };
    for (const auto &c : cases)
        EXPECT_EQ(centredStart(c.surface, c.extent), c.start) << c.extent << " in " << c.surface;
}

// In a window all of the surface is shown; in game mode on a desktop larger
// than the mode only its top-left part is, and the picture is centred there.
TEST(Placement, CentredRasterInTheVisiblePart)
{
    const struct {
        const char *what;
        int surfaceW, surfaceH, visibleW, visibleH, pictureW, pictureH, x, y;
    } cases[] = {
        {"window", 351, 250, 351, 250, 100, 60, 125, 95},
        {"window smaller than the picture", 100, 80, 100, 80, 120, 90, 0, 0},
        {"640 x 480 mode on a 1024 x 768 desktop", 1024, 768, 640, 480, 200, 100, 220, 288 + 190},
        {"taller than the mode: its bottom row at the visible bottom", 1024, 768, 640, 480, 200,
         600, 220, 288},
        {"the platform resized the screen itself", 640, 480, 640, 480, 200, 100, 220, 190},
        {"a mode larger than the surface: the surface counts", 640, 480, 1024, 768, 200, 100, 220,
         190},
        {"one pixel in one pixel", 1, 1, 1, 1, 1, 1, 0, 0},
    };
    for (const auto &c : cases) {
        const RasterStart s =
            centredRaster(c.surfaceW, c.surfaceH, c.visibleW, c.visibleH, c.pictureW, c.pictureH);
        EXPECT_EQ(s.x, c.x) << c.what;
        EXPECT_EQ(s.y, c.y) << c.what;
    }
}

// Under the projection of size - 1 units a start x lands at x * size /
// (size - 1), rounded to the nearest pixel; a side of one
// pixel maps its one column onto the surface's.
TEST(Placement, ProjectionEdgeAndLandingPixel)
{
    const struct {
        int size;
        double edge;
        int start, pixel;
    } cases[] = {
        {350, 349.0, 125, 125},                  // 125.36: still pixel 125
        {640, 639.0, 320, 321},                  // 320.5008
        {351, 350.0, 175, 176},                  // exactly 175.5: a half rounds up
        {1024, 1023.0, 0, 0},   {2, 1.0, 1, 2},  // a 2-pixel surface: a start of 1 is past it
        {1, 1.0, 0, 0},                          // a side of 1: not 0, which GL refuses
    };
    for (const auto &c : cases) {
        EXPECT_EQ(projectionEdge(c.size), c.edge) << c.size;
        EXPECT_EQ(landingPixel(c.size, c.start), c.pixel) << c.start << " in " << c.size;
    }
}

TEST(Placement, FittedWindowSize)
{
    const struct {
        const char *what;
        int pictureW, pictureH, screenW, screenH;
        bool asked;
        int w, h;
    } cases[] = {
        {"fits", 200, 100, 1280, 1024, true, 200, 100},
        {"one pixel", 1, 1, 1280, 1024, true, 1, 1},
        {"claims 32767 square: clamped to the screen", 32767, 32767, 1280, 1024, true, 1280, 1024},
        {"screen size unknown", 500, 400, 0, -1, true, 500, 400},
        {"failed load: 0 x 0", 0, 0, 1280, 1024, false, 0, 0},
        {"a zero side", 40, 0, 1280, 1024, false, 0, 0},
        {"top-down height", 40, -30, 1280, 1024, false, 0, 0},
        {"negative width", -25536, 30, 1280, 1024, false, 0, 0},
    };
    for (const auto &c : cases) {
        int w = 0;
        int h = 0;
        EXPECT_EQ(fittedWindowSize(c.pictureW, c.pictureH, c.screenW, c.screenH, &w, &h), c.asked)
            << c.what;
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

}  // namespace

namespace {

// Two 1920 x 1080 monitors side by side, and one above the right one's
// right half, as RandR or Xinerama list them.
const ScreenArea monitors[] = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {2880, -1080, 960, 1080}};

TEST(Placement, TheMonitorAWindowOrPointIsOnTheMost)
{
    const struct {
        const char *what;
        ScreenArea window;
        int count, monitor;
    } cases[] = {
        {"GLUT's start at (100, 100)", {100, 100, 350, 350}, 3, 0},
        {"on the second", {2000, 500, 350, 350}, 3, 1},
        {"across the seam, more on the second", {1800, 100, 350, 350}, 3, 1},
        {"across the seam, more on the first", {1700, 100, 350, 350}, 3, 0},
        {"the pointer, a 1 x 1 window, on the seam's right", {1920, 540, 1, 1}, 3, 1},
        {"the pointer on the first's last column", {1919, 540, 1, 1}, 3, 0},
        {"above, on the third", {3000, -500, 10, 10}, 3, 2},
        {"off every monitor: the first", {-500, -500, 100, 100}, 3, 0},
        {"a single monitor", {5000, 5000, 10, 10}, 1, 0},
        {"larger than all: the largest share", {-100, -2000, 5000, 5000}, 3, 0},
        {"at X's far corner, no overflow", {32767, 32767, 65535, 65535}, 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mostOverlapped(monitors, c.count, c.window), c.monitor) << c.what;
}

TEST(Placement, KeptInsideMovesBackOnlyAsFarAsNeeded)
{
    const struct {
        const char *what;
        int start, extent, areaStart, areaExtent, kept;
    } cases[] = {
        {"fits where it is", 100, 350, 0, 1920, 100},
        {"ends on the edge", 1570, 350, 0, 1920, 1570},
        {"one pixel over", 1571, 350, 0, 1920, 1570},
        {"as wide as the monitor", 100, 1920, 0, 1920, 0},
        {"wider than the monitor: its start", 100, 2500, 0, 1920, 0},
        {"before the monitor: moved to its start", -40, 350, 0, 1920, 0},
        {"on the second monitor", 3000, 1000, 1920, 1920, 2840},
        {"a monitor above the screen's origin", -1000, 800, -1080, 1080, -1000},
        {"far values, no overflow", 2147483000, 2000, 2147482000, 1000, 2147482000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keptInside(c.start, c.extent, c.areaStart, c.areaExtent), c.kept) << c.what;
}

}  // namespace
