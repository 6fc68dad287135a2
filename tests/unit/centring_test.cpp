// Where the picture's lower-left corner goes in a surface of a given size.
#include "viewer.h"

#include <gtest/gtest.h>

namespace {

TEST(Centring, HalvesTruncatedApartAndClampedAtZero)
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

}  // namespace

namespace {

// Game mode on a desktop larger than the mode: only the surface's top rows
// are on the display, and the picture is centred in those.
TEST(Centring, InTheVisibleTopOfALargerSurface)
{
    const struct {
        int surface, visible, extent, start;
    } cases[] = {
        {768, 480, 100, 288 + 190},  // the 640 x 480 mode on a 1024 x 768 desktop
        {768, 480, 600, 288},        // taller than the mode: its bottom row at the visible bottom
        {480, 480, 100, 190},        // the platform resized the screen itself
        {480, 768, 100, 190},        // a mode larger than the surface: the surface counts
    };
    for (const auto &c : cases)
        EXPECT_EQ(centredStartFromTop(c.surface, c.visible, c.extent), c.start)
            << c.extent << " in the top " << c.visible << " of " << c.surface;
}

}  // namespace
