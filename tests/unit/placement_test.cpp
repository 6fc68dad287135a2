// Where the picture goes: window fit, projection edge, landing pixel, centring.
#include "landing_pixel.h"
#include "placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The two halves are truncated before they are subtracted, so an odd extent in an even surface
// starts one pixel later than half the difference would give. A negative extent goes through the
// same arithmetic: 640 / 2 - (-480 / 2) is 320 + 240 = 560, and only a negative result is clamped.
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
// than the mode only its top-left part is, which GL counts from the bottom.
TEST(Placement, ShownPartOfTheSurface)
{
    const struct {
        const char *what;
        int surfaceW, surfaceH, visibleW, visibleH;
        ShownPart part;
    } cases[] = {
        {"window", 351, 250, 351, 250, {0, 0, 351, 250}},
        {"640 x 480 mode on a 1024 x 768 desktop", 1024, 768, 640, 480, {0, 768 - 480, 640, 480}},
        {"the platform resized the screen itself", 640, 480, 640, 480, {0, 0, 640, 480}},
        {"a mode larger than the surface: the surface counts",
         640,
         480,
         1024,
         768,
         {0, 0, 640, 480}},
        {"one pixel in one pixel", 1, 1, 1, 1, {0, 0, 1, 1}},
    };
    for (const auto &c : cases) {
        const ShownPart p = shownPart(c.surfaceW, c.surfaceH, c.visibleW, c.visibleH);
        EXPECT_EQ(p.x, c.part.x) << c.what;
        EXPECT_EQ(p.y, c.part.y) << c.what;
        EXPECT_EQ(p.width, c.part.width) << c.what;
        EXPECT_EQ(p.height, c.part.height) << c.what;
    }
}

// Under the projection of size - 1 units a start x lands at x * size /
// (size - 1), rounded to the nearest pixel; a side of one
// pixel maps its one column onto the surface's.
TEST(Placement, ProjectionEdgeAndLandingPixel)
{
    // The edge is size - 1, except for a size of 1, where that would be 0 and give an empty
    // projection. The stretch by size / (size - 1) grows with the start: near the left it rounds
    // away, but at 320 of 640 it reaches 320 * 640 / 639 = 320.5008 and the picture lands one
    // pixel further on.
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
        // Comparing doubles exactly works here because each expected edge is a small whole number,
        // which a double holds without rounding.
        EXPECT_EQ(projectionEdge(c.size), c.edge) << c.size;
        EXPECT_EQ(landingPixel(c.size, c.start), c.pixel) << c.start << " in " << c.size;
    }
}

// The result says whether there is a size to ask for, which needs both picture sides above zero.
// Each side is clamped to the screen on its own, so the picture's proportions are not kept, and a
// screen side of zero or less sets no limit.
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
        // Both start at zero, so a refused picture passes whether the function writes zeros or
        // leaves its outputs untouched; the rows with a zero or negative side rely on this.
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

// The answer is the index of the monitor sharing the largest area with the window; a tie, or no
// overlap at all, goes to the lowest index. A window of 350 columns at x 1800 has 120 on the first
// monitor and 230 on the second; at x 1700 it has 220 and 130. The window larger than all covers
// the first two equally, so the first wins.
TEST(Placement, TheMonitorAWindowOrPointIsOnTheMost)
{
    // The count limits how much of the monitor list is looked at, so with a count of 1 even a
    // window far outside gets index 0. The last row's window has an area of 65535 * 65535, which
    // does not fit in 32 bits, and its far edge lies at 98302.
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

// The start is first pulled back so that the end fits, then raised to the area's start, and the
// second step wins when both cannot hold. On the second monitor the latest start is 1920 + 1920 -
// 1000 = 2840. For an extent of 2500 in 1920 the first step gives -580, which the second raises to
// 0.
TEST(Placement, KeptInsideMovesBackOnlyAsFarAsNeeded)
{
    // In the last row start + extent is 2147485000, beyond a 32-bit int, so the sums need a wider
    // type or an order that avoids them.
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

// The work area of a monitor: the panels' struts cut it only where they
// reach it, and never past what the struts say.
TEST(Placement, AreaBesideStrut)
{
    // A 3200 x 1080 screen: a 1280 x 720 monitor on the left, 1920 x 1080
    // on the right.
    const ScreenArea left = {0, 0, 1280, 720};
    // Its columns run from 1280 to 3199. Strut ranges include their last value, so the range 1280
    // to 3199 covers exactly this monitor and misses the left one, whose last column is 1279.
    const ScreenArea right = {1280, 0, 1920, 1080};
    // A strut lists its depths at the left, right, top and bottom, then a start and end along the
    // edge for each in that order. Depths count from the edges of the whole screen, not the
    // monitor: a bottom depth of 400 reaches up to row 1080 - 400 = 680, which takes only 40 rows
    // from the 720-row left monitor. A 48-column left dock never reaches column 1280, even though
    // its rows overlap the right monitor's.
    const struct {
        const char *what;
        ScreenArea area;
        Strut strut;
        ScreenArea kept;
    } cases[] = {
        {"a 40-px bottom panel across the right monitor",
         right,
         {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1280, 3199},
         {1280, 0, 1920, 1040}},
        {"the same panel, seen from the left monitor",
         left,
         {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1280, 3199},
         left},
        {"a bottom panel on the shorter monitor: deep from the screen's edge",
         left,
         {0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 1279},
         {0, 0, 1280, 680}},
        {"a top panel and a left dock",
         right,
         {48, 0, 30, 0, 0, 1079, 0, 0, 0, 3199, 0, 0},
         {1280, 30, 1920, 1050}},
        {"a left dock on the left monitor only",
         right,
         {48, 0, 0, 0, 0, 719, 0, 0, 0, 0, 0, 0},
         right},
        {"a right panel", right, {0, 64, 0, 0, 0, 0, 0, 1079, 0, 0, 0, 0}, {1280, 0, 1856, 1080}},
        {"a panel whose range ends before it starts keeps nothing",
         right,
         {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 3199, 1280},
         right},
        {"no strut", right, {}, right},
        {"a strut as deep as the screen covers the area",
         right,
         {0, 0, 0, 1080, 0, 0, 0, 0, 0, 0, 0, 3199},
         {1280, 0, 0, 0}},
        {"far values, no overflow",
         right,
         {0, 0, 0, 2147483647, 0, 0, 0, 0, 0, 0, -2147483647 - 1, 2147483647},
         {1280, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        // The screen size is needed to turn right and bottom depths into positions: a right depth
        // of 64 begins at 3200 - 64 = 3136, leaving 3136 - 1280 = 1856 columns.
        const ScreenArea a = areaBesideStrut(c.area, c.strut, 3200, 1080);
        EXPECT_EQ(a.x, c.kept.x) << c.what;
        EXPECT_EQ(a.y, c.kept.y) << c.what;
        // An area that is wholly covered comes back with both sides at zero, not just the one the
        // strut used up.
        EXPECT_EQ(a.width, c.kept.width) << c.what;
        EXPECT_EQ(a.height, c.kept.height) << c.what;
    }
}

// The work area a window manager publishes for the whole screen is its
// screen less the deepest strut on each side: on a 1280 x 720 monitor beside
// a 1920 x 1080 one (a 3200 x 1080 screen), a 40-pixel dock at the bottom of
// the small one keeps 1080 - 720 + 40 rows from the screen's bottom, which
// the large one must not lose; a toolbar that tells no strut is known only
// from the published area.
TEST(Placement, WorkAreaBesideWhatTheStrutsDoNotExplain)
{
    const Strut smallDock = {0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 1279};
    const Strut topPanel = {0, 0, 30, 0, 0, 0, 0, 0, 0, 3199, 0, 0};
    const ScreenArea large = {1280, 0, 1920, 1080};
    const struct {
        const char *what;
        std::vector<Strut> struts;
        ScreenArea published, area, kept;
    } cases[] = {
        {"the dock explains the published bottom: the large monitor keeps it all",
         {smallDock},
         {0, 0, 3200, 680},
         large,
         large},
        {"a toolbar of 20 rows no strut tells, at the bottom",
         {},
         {0, 0, 3200, 1060},
         large,
         {1280, 0, 1920, 1060}},
        {"the dock explains its rows, the toolbar above it does not",
         {smallDock},
         {0, 0, 3200, 660},
         large,
         {1280, 0, 1920, 660}},
        {"a top panel explained, a right toolbar not",
         {topPanel},
         {0, 30, 3150, 1050},
         {1280, 30, 1920, 1050},
         {1280, 30, 1870, 1050}},
        {"nothing published beyond the struts", {topPanel}, {0, 30, 3200, 1050}, large, large},
    };
    for (const auto &c : cases) {
        const ScreenArea explained =
            screenBesideStruts(c.struts.data(), int(c.struts.size()), 3200, 1080);
        const ScreenArea a = areaBesideUnexplained(c.area, c.published, explained);
        EXPECT_EQ(a.x, c.kept.x) << c.what;
        EXPECT_EQ(a.y, c.kept.y) << c.what;
        EXPECT_EQ(a.width, c.kept.width) << c.what;
        EXPECT_EQ(a.height, c.kept.height) << c.what;
    }
}

// The shared area runs from the larger of the two starts to the smaller of the two ends on each
// axis. Monitors that merely touch, one ending at 1280 where the other begins, share nothing. In
// the far row the second end exceeds a 32-bit int, and the first is its largest value: 2147483647
// - 2147483600 = 47.
TEST(Placement, SharedArea)
{
    const struct {
        const char *what;
        ScreenArea a, b, shared;
    } cases[] = {
        {"the whole screen's work area and a monitor",
         {1280, 0, 1920, 1080},
         {0, 0, 3200, 1040},
         {1280, 0, 1920, 1040}},
        {"inside", {0, 0, 1920, 1080}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"apart", {0, 0, 1280, 720}, {1280, 0, 1920, 1080}, {0, 0, 0, 0}},
        {"far values, no overflow",
         {2147483000, 0, 647, 10},
         {2147483600, 0, 1000, 10},
         {2147483600, 0, 47, 10}},
    };
    for (const auto &c : cases) {
        const ScreenArea s = sharedArea(c.a, c.b);
        EXPECT_EQ(s.width, c.shared.width) << c.what;
        EXPECT_EQ(s.height, c.shared.height) << c.what;
        // An empty intersection has no meaningful corner, so only its zero size is held to;
        // callers should look at the size before using x and y.
        if (c.shared.width > 0) {
            EXPECT_EQ(s.x, c.shared.x) << c.what;
            EXPECT_EQ(s.y, c.shared.y) << c.what;
        }
    }
}

// The window and its whole frame on the work area; the window no larger than
// the picture; its frame's corner where it was wanted, unless that would
// leave the area.
TEST(Placement, PlaceWindowInsideTheWorkAreaWithItsFrame)
{
    const FrameExtents none = {0, 0, 0, 0};
    // The first two extents add to the width and the last two to the height, here 2 columns and 25
    // rows in all.
    const FrameExtents openbox = {1, 1, 20, 5};
    const struct {
        // The expected place mixes two measures: x and y are the frame's corner, while width and
        // height are the window without its frame. With the 1040-row area and this frame a
        // 1050-row picture is cut to 1040 - 25 = 1015 rows, and a 900-row one moves up to 1040 -
        // 925 = 115. A frame that leaves no room still gives a window of 1 x 1, at the area's
        // start.
        const char *what;
        int pictureW, pictureH;
        ScreenArea area;
        FrameExtents frame;
        int x, y;
        bool asked;
        WindowPlace place;
    } cases[] = {
        {"no window manager: fits where it opened",
         640,
         400,
         {0, 0, 1920, 1080},
         none,
         100,
         100,
         true,
         {100, 100, 640, 400}},
        {"no window manager: larger than the monitor",
         3000,
         1500,
         {0, 0, 1920, 1080},
         none,
         100,
         100,
         true,
         {0, 0, 1920, 1080}},
        {"above a 40-px panel, with openbox's frame",
         1900,
         1050,
         {0, 0, 1920, 1040},
         openbox,
         100,
         100,
         true,
         {18, 0, 1900, 1015}},
        {"fits, frame and all, where it opened",
         600,
         400,
         {0, 0, 1920, 1040},
         openbox,
         100,
         100,
         true,
         {100, 100, 600, 400}},
        {"moved up just enough for the frame's bottom",
         600,
         900,
         {0, 0, 1920, 1040},
         openbox,
         100,
         300,
         true,
         {100, 115, 600, 900}},
        {"on the right monitor",
         1800,
         1000,
         {1280, 0, 1920, 1080},
         none,
         1380,
         100,
         true,
         {1380, 80, 1800, 1000}},
        {"wanted before the area: moved to its start",
         200,
         100,
         {1280, 30, 1920, 1050},
         openbox,
         0,
         0,
         true,
         {1280, 30, 200, 100}},
        {"a frame wider than the area leaves a pixel",
         200,
         100,
         {0, 0, 50, 50},
         {40, 40, 40, 40},
         0,
         0,
         true,
         {0, 0, 1, 1}},
        {"failed load: nothing asked", 0, 0, {0, 0, 1920, 1080}, openbox, 100, 100, false, {}},
    };
    for (const auto &c : cases) {
        WindowPlace p = {};
        EXPECT_EQ(placeWindow(c.pictureW, c.pictureH, c.area, c.frame, c.x, c.y, &p), c.asked)
            << c.what;
        // With nothing asked there is no place to compare, so the row's empty one is never read.
        if (!c.asked)
            continue;
        EXPECT_EQ(p.x, c.place.x) << c.what;
        EXPECT_EQ(p.y, c.place.y) << c.what;
        EXPECT_EQ(p.width, c.place.width) << c.what;
        EXPECT_EQ(p.height, c.place.height) << c.what;
    }
}

}  // namespace
