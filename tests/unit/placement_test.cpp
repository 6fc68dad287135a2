// Where the picture goes: window fit, projection edge, landing pixel, centring.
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
