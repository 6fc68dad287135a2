// Where everything of the message box goes, at the screen's density.
#include "message_box_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Layout, in pixels at 96 dpi; every length is scaled with the screen's
// density.
const int margin = 16;              // around everything
const int iconSide = 32;            // the round question icon
const int iconToText = 14;          // from the icon to the question
const int textRightSlack = 8;       // beyond the question's end
const int minButtonWidth = 80;      // a button, however short its label
const int buttonLabelPadding = 36;  // beside a longer label, both sides together
const int buttonTextPadding = 12;   // above and below a label, together
const int buttonGap = 10;           // between two buttons
const int iconToButtons = 20;       // from the icon's bottom to the buttons
const int bottomMargin = 14;        // below the buttons
// The widest the text runs before it is broken into lines, for reading.
const int maxTextWidth = 720;
// What must fit on the monitor's work area; the box is drawn smaller than
// the density asks where this would not fit.
const int smallestBoxWidth = 360;
const int smallestBoxHeight = 180;
// Beside the title, what a window manager's title bar spends on its buttons
// and edges (openbox: some 100 px); the box is made that much wider than its
// title so that the title bar shows the whole title.
const int titleBarSlack = 120;

// The lengths at the scale that both the text's bounds and the box take.
struct Columns {
    int edge, gap;
    BoxRect icon;
    int textX;
    int textSlack;  // from the text's end to the box's right edge
    int buttonWidth, buttonHeight;
};

Columns columns(const BoxMeasures &measures, double scale)
{
    Columns c;
    c.edge = scaled(scale, margin);
    c.gap = scaled(scale, buttonGap);
    const int side = scaled(scale, iconSide);
    c.icon = {c.edge, c.edge, side, side};
    c.textX = c.icon.x + c.icon.width + scaled(scale, iconToText);
    c.textSlack = c.edge + scaled(scale, textRightSlack);
    c.buttonWidth = scaled(scale, minButtonWidth);
    int labelHeight = measures.lineHeight;
    for (int i = 0; i < measures.buttonCount; ++i) {
        c.buttonWidth =
            std::max(c.buttonWidth, measures.labelWidth[i] + scaled(scale, buttonLabelPadding));
        labelHeight = std::max(labelHeight, measures.labelHeight[i]);
    }
    c.buttonHeight = labelHeight + scaled(scale, buttonTextPadding);
    return c;
}

}  // namespace

int scaled(double scale, int pixels)
{
    return int(std::lround(pixels * scale));
}

BoxRoom fitScale(const ScreenArea &area, const FrameExtents &frame, double density)
{
    BoxRoom fit;
    fit.room = {area.x + frame.left, area.y + frame.top,
                std::max(1, area.width - frame.left - frame.right),
                std::max(1, area.height - frame.top - frame.bottom)};
    fit.scale = std::min({density, double(fit.room.width) / smallestBoxWidth,
                          double(fit.room.height) / smallestBoxHeight});
    return fit;
}

TextBounds textBounds(const BoxMeasures &measures, const BoxRoom &fit)
{
    const Columns c = columns(measures, fit.scale);
    TextBounds bounds;
    bounds.wrapWidth = std::max(
        1, std::min(scaled(fit.scale, maxTextWidth), fit.room.width - c.textX - c.textSlack));
    const int besideText = c.icon.y + scaled(fit.scale, iconToButtons) + c.buttonHeight +
                           scaled(fit.scale, bottomMargin);
    bounds.maxHeight = std::max(measures.lineHeight, fit.room.height - besideText);
    return bounds;
}

BoxLayout layoutBox(const BoxMeasures &measures, int textWidth, int textHeight, const BoxRoom &fit)
{
    const Columns c = columns(measures, fit.scale);
    BoxLayout layout{};
    layout.icon = c.icon;

    // The lines centred on the icon, or below its top where they are taller.
    const int block = std::max(measures.lineHeight, textHeight);
    const int textTop = c.icon.y + std::max(0, (c.icon.height - block) / 2);
    layout.text = {c.textX, textTop, textWidth, textHeight};
    const int textBottom = std::max(c.icon.y + c.icon.height, textTop + block);

    const int count = measures.buttonCount;
    const int textRight = c.textX + textWidth + c.textSlack;
    const int buttonsRight = c.edge + count * (c.buttonWidth + c.gap) - c.gap + c.edge;
    // The title bar shows as much of the title as the work area allows.
    const int titleRight =
        std::min(measures.captionWidth + scaled(fit.scale, titleBarSlack), fit.room.width);
    layout.width = std::max(textRight, std::max(buttonsRight, titleRight));
    const int buttonY = textBottom + scaled(fit.scale, iconToButtons);
    layout.height = buttonY + c.buttonHeight + scaled(fit.scale, bottomMargin);

    // Right-aligned, the last button at the right edge.
    layout.buttonCount = count;
    int x = layout.width - c.edge - count * (c.buttonWidth + c.gap) + c.gap;
    for (int i = 0; i < count; ++i, x += c.buttonWidth + c.gap)
        layout.buttons[i] = {x, buttonY, c.buttonWidth, c.buttonHeight};
    return layout;
}

BoxRect placeOnArea(const BoxLayout &layout, const ScreenArea &area, const FrameExtents &frame)
{
    const int outerWidth = layout.width + frame.left + frame.right;
    const int outerHeight = layout.height + frame.top + frame.bottom;
    return {area.x + std::max(0, (area.width - outerWidth) / 2),
            area.y + std::max(0, (area.height - outerHeight) / 2), layout.width, layout.height};
}

void centreInWindow(BoxLayout *layout, int width, int height)
{
    const int dx = std::max(0, (width - layout->width) / 2);
    const int dy = std::max(0, (height - layout->height) / 2);
    layout->icon.x += dx;
    layout->icon.y += dy;
    layout->text.x += dx;
    layout->text.y += dy;
    for (int i = 0; i < layout->buttonCount; ++i) {
        layout->buttons[i].x += dx;
        layout->buttons[i].y += dy;
    }
    layout->width = width;
    layout->height = height;
}
