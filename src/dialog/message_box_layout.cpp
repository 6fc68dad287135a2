// Where everything of the message box goes, at the screen's density.
#include "message_box_x11.h"

#include <algorithm>
#include <cmath>

namespace {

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

// A label or the title on one line: its size.
void labelSize(const MessageBox *box, const char *text, int *width, int *height)
{
    PangoLayout *layout = layoutText(&box->font, text, 0, 0);
    layoutSize(layout, width, height);
    g_object_unref(layout);
}

}  // namespace

int scaled(const MessageBox *box, int pixels)
{
    return int(std::lround(pixels * box->scale));
}

// The room the area leaves inside the frame, and the scale: the density's,
// less where the smallest box would not fit in that room.
void fitScale(MessageBox *box)
{
    const FrameExtents &f = box->frame;
    box->room = {box->area.x + f.left, box->area.y + f.top,
                 std::max(1, box->area.width - f.left - f.right),
                 std::max(1, box->area.height - f.top - f.bottom)};
    box->scale = std::min({box->density, double(box->room.width) / smallestBoxWidth,
                           double(box->room.height) / smallestBoxHeight});
}

void layoutBox(MessageBox *box)
{
    const int lineHeight = box->font.lineHeight;
    const int side = scaled(box, iconSide), edge = scaled(box, margin);
    const int gap = scaled(box, buttonGap);
    box->icon = {edge, edge, side, side};
    box->textX = box->icon.x + box->icon.width + scaled(box, iconToText);

    int buttonWidth = scaled(box, minButtonWidth), labelHeight = lineHeight;
    for (int i = 0; i < box->buttonCount; ++i) {
        int width, height;
        labelSize(box, box->labels[i], &width, &height);
        buttonWidth = std::max(buttonWidth, width + scaled(box, buttonLabelPadding));
        labelHeight = std::max(labelHeight, height);
    }
    const int buttonHeight = labelHeight + scaled(box, buttonTextPadding);

    // The text is broken to what the work area leaves beside the icon, and
    // to as many lines as it leaves above the buttons: the reason comes
    // before the name, so that a name too long is what the ellipsis cuts.
    const int textSlack = edge + scaled(box, textRightSlack);
    const int wrapWidth =
        std::max(1, std::min(scaled(box, maxTextWidth), box->room.width - box->textX - textSlack));
    const int besideText =
        box->icon.y + scaled(box, iconToButtons) + buttonHeight + scaled(box, bottomMargin);
    const int textRoom = std::max(lineHeight, box->room.height - besideText);
    if (box->layout)
        g_object_unref(box->layout);
    box->layout = layoutText(&box->font, box->utf8, wrapWidth, textRoom);
    layoutSize(box->layout, &box->textWidth, &box->textHeight);
    const int widest = box->textWidth;

    // The lines centred on the icon, or below its top where they are taller.
    const int block = std::max(lineHeight, box->textHeight);
    box->textTop = box->icon.y + std::max(0, (box->icon.height - block) / 2);
    const int textBottom = std::max(box->icon.y + box->icon.height, box->textTop + block);

    const int textRight = box->textX + widest + textSlack;
    const int buttonsRight = edge + box->buttonCount * (buttonWidth + gap) - gap + edge;
    // The title bar shows as much of the title as the work area allows.
    int captionWidth, captionHeight;
    labelSize(box, box->caption, &captionWidth, &captionHeight);
    const int titleRight = std::min(captionWidth + scaled(box, titleBarSlack), box->room.width);
    box->width = std::max(textRight, std::max(buttonsRight, titleRight));
    const int buttonY = textBottom + scaled(box, iconToButtons);
    box->height = buttonY + buttonHeight + scaled(box, bottomMargin);

    // Right-aligned, the last button at the right edge.
    int x = box->width - edge - box->buttonCount * (buttonWidth + gap) + gap;
    for (int i = 0; i < box->buttonCount; ++i, x += buttonWidth + gap)
        box->buttons[i] = {x, buttonY, buttonWidth, buttonHeight};
    box->focus = buttonYes;  // the default: Yes in the question, OK in the notice
    box->hover = noButton;
    box->pressed = noButton;
}
