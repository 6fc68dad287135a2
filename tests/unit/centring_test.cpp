// Where the picture's lower-left corner goes in a surface of a given size.
#include "viewer.h"

#include <gtest/gtest.h>

namespace {

TEST(Centring, HalvesTruncatedApartAndClampedAtZero)
{
    const struct {
        int surface, extent, start;
    } cases[] = {
        {351, 100, 125},  // 175 - 50
        {250, 60, 95},    // 125 - 30
        {350, 101, 125},  // 175 - 50, not (350 - 101) / 2 = 124
        {350, 350, 0},
        {349, 350, 0},    // 174 - 175 clamps to 0
        {100, 4000, 0},
        {1, 1, 0},
        {640, 0, 320},
        {640, -480, 560},  // a top-down height; never drawn, only placed
    };
    for (const auto &c : cases)
        EXPECT_EQ(centredStart(c.surface, c.extent), c.start)
            << c.extent << " in " << c.surface;
}

} // namespace
