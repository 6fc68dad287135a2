// The message box's layout from the sizes Pango measured: the scale its room allows, the text's
// bounds, the box and its parts, its place on the work area and in a window a compositor sized.
// Each expectation is worked out from the case's own numbers at 96 dpi: a margin of 16, the icon
// 32, 14 from the icon to the text, 8 beyond the text, buttons at least 80 wide (a label and 36)
// and a label and 12 tall, 10 apart, 20 below the icon, 14 below the buttons, the title and 120.
#include "message_box_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

void expectRect(const BoxRect &got, const BoxRect &want, const char *what)
{
    EXPECT_EQ(got.x, want.x) << what << ": x";
    EXPECT_EQ(got.y, want.y) << what << ": y";
    EXPECT_EQ(got.width, want.width) << what << ": width";
    EXPECT_EQ(got.height, want.height) << what << ": height";
}

TEST(MessageBoxLayout, ScaleIsTheDensityUnlessTheRoomInsideTheFrameIsTooSmall)
{
    const struct {
        const char *what;
        ScreenArea area;
        FrameExtents frame;
        double density;
        ScreenArea room;
        double scale;
    } cases[] = {
        {"96 dpi", {0, 0, 1920, 1080}, {0, 0, 0, 0}, 1, {0, 0, 1920, 1080}, 1},
        // 995 / 360 and 775 / 180 both allow more than the density.
        {"framed at 192 dpi", {100, 50, 1000, 800}, {2, 3, 20, 5}, 2, {102, 70, 995, 775}, 2},
        {"too narrow at 384 dpi",
         {0, 0, 1024, 768},
         {0, 0, 0, 0},
         4,
         {0, 0, 1024, 768},
         1024.0 / 360},
        {"too low at 192 dpi", {0, 0, 1920, 300}, {0, 0, 0, 0}, 2, {0, 0, 1920, 300}, 300.0 / 180},
        {"too small even at 96 dpi", {0, 0, 720, 90}, {0, 0, 0, 0}, 1, {0, 0, 720, 90}, 0.5},
        // The room is never less than one pixel a side.
        {"frame wider than the area",
         {0, 0, 10, 10},
         {10, 10, 10, 10},
         1,
         {10, 10, 1, 1},
         1.0 / 360},
    };
    for (const auto &c : cases) {
        const BoxRoom fit = fitScale(c.area, c.frame, c.density);
        expectRect({fit.room.x, fit.room.y, fit.room.width, fit.room.height},
                   {c.room.x, c.room.y, c.room.width, c.room.height}, c.what);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale) << c.what;
    }
}

// What Pango measured for a question: one line, the labels Yes and No, the title.
BoxMeasures question(int lineHeight, int yesWidth, int noWidth, int labelHeight, int captionWidth)
{
    BoxMeasures m{};
    m.lineHeight = lineHeight;
    m.buttonCount = 2;
    m.labelWidth[buttonYes] = yesWidth;
    m.labelWidth[buttonNo] = noWidth;
    m.labelHeight[buttonYes] = m.labelHeight[buttonNo] = labelHeight;
    m.captionWidth = captionWidth;
    return m;
}

// And for a notice: its one OK button.
BoxMeasures notice(int lineHeight, int okWidth, int captionWidth)
{
    BoxMeasures m{};
    m.lineHeight = lineHeight;
    m.buttonCount = 1;
    m.labelWidth[0] = okWidth;
    m.labelHeight[0] = lineHeight;
    m.captionWidth = captionWidth;
    return m;
}

TEST(MessageBoxLayout, TextBoundsBesideTheIconAndAboveTheButtons)
{
    const struct {
        const char *what;
        BoxMeasures measures;
        BoxRoom fit;
        int wrapWidth, maxHeight;
    } cases[] = {
        // At most 720 wide; the height less 16 + 20 + (17 + 12) + 14 above and below.
        {"wide room",
         question(17, 26, 21, 17, 100),
         {{0, 0, 1000, 800}, 1},
         720,
         800 - (16 + 20 + 29 + 14)},
        // The width less 16 + 32 + 14 before the text and 16 + 8 after it.
        {"narrow room",
         question(17, 26, 21, 17, 100),
         {{0, 0, 500, 300}, 1},
         500 - 62 - 24,
         300 - 79},
        // A label taller than a line makes the buttons taller.
        {"tall labels",
         question(17, 26, 21, 25, 100),
         {{0, 0, 500, 300}, 1},
         414,
         300 - (16 + 20 + 37 + 14)},
        // Every length doubled: 1440 wide at most, 124 before and 48 after the text.
        {"scale 2",
         question(34, 52, 42, 34, 200),
         {{0, 0, 2000, 1600}, 2},
         1440,
         1600 - (32 + 40 + 58 + 28)},
        {"scale 2 narrow",
         question(34, 52, 42, 34, 200),
         {{0, 0, 1000, 1600}, 2},
         1000 - 124 - 48,
         1442},
        // Never less than a pixel wide and a line tall.
        {"no room", question(17, 26, 21, 17, 100), {{0, 0, 50, 50}, 1}, 1, 17},
    };
    for (const auto &c : cases) {
        const TextBounds bounds = textBounds(c.measures, c.fit);
        EXPECT_EQ(bounds.wrapWidth, c.wrapWidth) << c.what;
        EXPECT_EQ(bounds.maxHeight, c.maxHeight) << c.what;
    }
}

TEST(MessageBoxLayout, BoxAroundTheTextWithItsButtonsRightAligned)
{
    const struct {
        const char *what;
        BoxMeasures measures;
        int textWidth, textHeight;
        BoxRoom fit;
        BoxLayout want;
    } cases[] = {
        // The text 62 from the left and 24 from the right, centred on the icon ((32 - 17) / 2
        // below its top); the buttons 20 below the icon, No 16 from the right edge, Yes 10
        // before it.
        {"question, text widest",
         question(17, 26, 21, 17, 100),
         300,
         17,
         {{0, 0, 1000, 800}, 1},
         {62 + 300 + 24,
          68 + 29 + 14,
          {16, 16, 32, 32},
          {62, 16 + 7, 300, 17},
          2,
          {{386 - 16 - 80 - 10 - 80, 16 + 32 + 20, 80, 17 + 12}, {386 - 16 - 80, 68, 80, 29}}}},
        // The same measured at twice the size: the box twice as large.
        {"question at scale 2",
         question(34, 52, 42, 34, 200),
         600,
         34,
         {{0, 0, 2000, 1600}, 2},
         {2 * 386,
          2 * 111,
          {32, 32, 64, 64},
          {124, 32 + (64 - 34) / 2, 600, 34},
          2,
          {{772 - 32 - 160 - 20 - 160, 2 * 68, 160, 58}, {772 - 32 - 160, 136, 160, 58}}}},
        // At 120 dpi lengths round half away from zero: 14 * 1.25 = 17.5 gives 18, and so do
        // the gap (12.5 to 13) and the bottom margin.
        {"question at scale 1.25",
         question(21, 33, 26, 21, 50),
         400,
         21,
         {{0, 0, 2000, 1000}, 1.25},
         {20 + 40 + 18 + 400 + 20 + 10,
          20 + 40 + 25 + 21 + 15 + 18,
          {20, 20, 40, 40},
          {78, 20 + (40 - 21) / 2, 400, 21},
          2,
          {{508 - 20 - 100 - 13 - 100, 85, 100, 36}, {508 - 20 - 100, 85, 100, 36}}}},
        // One OK button at the right edge; the title and 120 wider than the text.
        {"notice, title widest",
         notice(17, 22, 400),
         100,
         17,
         {{0, 0, 1000, 800}, 1},
         {400 + 120, 111, {16, 16, 32, 32}, {62, 23, 100, 17}, 1, {{520 - 16 - 80, 68, 80, 29}}}},
        // The title bar is given no more than the room's width.
        {"title beyond the room",
         notice(17, 22, 900),
         100,
         17,
         {{0, 0, 600, 400}, 1},
         {600, 111, {16, 16, 32, 32}, {62, 23, 100, 17}, 1, {{600 - 16 - 80, 68, 80, 29}}}},
        // Labels longer than 80 - 36 widen both buttons alike; a taller label, both. The
        // buttons, 16 + 106 + 10 + 106 + 16, are wider than 62 + 150 + 24.
        {"long labels",
         question(17, 70, 60, 20, 50),
         150,
         17,
         {{0, 0, 1000, 800}, 1},
         {16 + 106 + 10 + 106 + 16,
          68 + 32 + 14,
          {16, 16, 32, 32},
          {62, 23, 150, 17},
          2,
          {{16, 68, 106, 20 + 12}, {16 + 106 + 10, 68, 106, 32}}}},
        // Five lines start at the icon's top and push the buttons down.
        {"text taller than the icon",
         question(17, 26, 21, 17, 100),
         300,
         85,
         {{0, 0, 1000, 800}, 1},
         {386,
          16 + 85 + 20 + 29 + 14,
          {16, 16, 32, 32},
          {62, 16, 300, 85},
          2,
          {{200, 121, 80, 29}, {290, 121, 80, 29}}}},
        // No text is placed as one line is; the title sets the width.
        {"no text",
         question(17, 26, 21, 17, 100),
         0,
         0,
         {{0, 0, 1000, 800}, 1},
         {220,
          111,
          {16, 16, 32, 32},
          {62, 23, 0, 0},
          2,
          {{220 - 186, 68, 80, 29}, {124, 68, 80, 29}}}},
    };
    for (const auto &c : cases) {
        const BoxLayout got = layoutBox(c.measures, c.textWidth, c.textHeight, c.fit);
        const BoxLayout &want = c.want;
        EXPECT_EQ(got.width, want.width) << c.what;
        EXPECT_EQ(got.height, want.height) << c.what;
        expectRect(got.icon, want.icon, c.what);
        expectRect(got.text, want.text, c.what);
        ASSERT_EQ(got.buttonCount, want.buttonCount) << c.what;
        for (int i = 0; i < want.buttonCount; ++i)
            expectRect(got.buttons[i], want.buttons[i], c.what);
    }
}

TEST(MessageBoxLayout, FrameCentredOnTheAreaAndKeptInsideIt)
{
    BoxLayout box{};
    box.width = 386;
    box.height = 111;
    const struct {
        const char *what;
        ScreenArea area;
        FrameExtents frame;
        int x, y;
    } cases[] = {
        {"unframed", {0, 0, 1920, 1080}, {0, 0, 0, 0}, (1920 - 386) / 2, (1080 - 111) / 2},
        // The frame's corner is what is placed: the frame, not the box, is centred.
        {"framed on a second monitor below a panel",
         {1920, 30, 1280, 994},
         {4, 4, 24, 4},
         1920 + (1280 - 394) / 2,
         30 + (994 - 139) / 2},
        {"wider than the area", {100, 100, 300, 200}, {0, 0, 0, 0}, 100, 100 + (200 - 111) / 2},
    };
    for (const auto &c : cases)
        expectRect(placeOnArea(box, c.area, c.frame), {c.x, c.y, 386, 111}, c.what);
}

TEST(MessageBoxLayout, PartsCentredInTheWindowTheCompositorGave)
{
    BoxLayout box{};
    box.width = 386;
    box.height = 111;
    box.icon = {16, 16, 32, 32};
    box.text = {62, 23, 300, 17};
    box.buttonCount = 2;
    box.buttons[0] = {200, 68, 80, 29};
    box.buttons[1] = {290, 68, 80, 29};
    const struct {
        const char *what;
        int width, height;
        int dx, dy;
    } cases[] = {
        {"larger", 500, 200, (500 - 386) / 2, (200 - 111) / 2},
        {"as large", 386, 111, 0, 0},
        {"wider only", 387, 111, 0, 0},
        // Already laid out anew for a smaller window where it did not fit: only its size.
        {"smaller", 300, 100, 0, 0},
    };
    for (const auto &c : cases) {
        BoxLayout got = box;
        centreInWindow(&got, c.width, c.height);
        EXPECT_EQ(got.width, c.width) << c.what;
        EXPECT_EQ(got.height, c.height) << c.what;
        expectRect(got.icon, {16 + c.dx, 16 + c.dy, 32, 32}, c.what);
        expectRect(got.text, {62 + c.dx, 23 + c.dy, 300, 17}, c.what);
        expectRect(got.buttons[0], {200 + c.dx, 68 + c.dy, 80, 29}, c.what);
        expectRect(got.buttons[1], {290 + c.dx, 68 + c.dy, 80, 29}, c.what);
    }
}

}  // namespace
