// Where everything of the message box goes: arithmetic on the sizes the text
// library measured, at the box's scale, in the room its work area leaves. No
// X and no Pango here, so that the layout is tested by tables.
#ifndef RAVELINTH_MESSAGE_BOX_LAYOUT_H
#define RAVELINTH_MESSAGE_BOX_LAYOUT_H

#include "screen_area.h"

// Yes and No in the question; OK alone, in the first place, in the notice.
enum { buttonYes, buttonNo, maxButtons, noButton = -1 };

struct BoxRect {
    int x, y, width, height;
};

// The text's size, in pixels at 96 dpi.
const int fontPixels = 14;

// A length given in pixels at 96 dpi, at the scale.
int scaled(double scale, int pixels);

// The room the area leaves inside the frame, and the scale: the density's,
// less where the smallest box would not fit in that room.
struct BoxRoom {
    ScreenArea room;
    double scale;
};
BoxRoom fitScale(const ScreenArea &area, const FrameExtents &frame, double density);

// What the text library measured in the font of the box's scale: one line of
// it, each button's label and the title, each on one line.
struct BoxMeasures {
    int lineHeight;
    int buttonCount;  // 1 to maxButtons
    int labelWidth[maxButtons], labelHeight[maxButtons];
    int captionWidth;
};

// What the text may take beside the icon and above the buttons: lines at
// most wrapWidth wide, as many as fit in maxHeight. The reason comes before
// the name, so that a name too long is what the ellipsis cuts.
struct TextBounds {
    int wrapWidth, maxHeight;
};
TextBounds textBounds(const BoxMeasures &measures, const BoxRoom &fit);

// The box's size and its parts, in the box's own pixels.
struct BoxLayout {
    int width, height;
    BoxRect icon;
    BoxRect text;  // where the laid-out text's top-left corner goes, and its size
    int buttonCount;
    BoxRect buttons[maxButtons];
};

// The box around text laid out (within textBounds) to textWidth by
// textHeight: the text beside the icon, the buttons right-aligned below both.
BoxLayout layoutBox(const BoxMeasures &measures, int textWidth, int textHeight, const BoxRoom &fit);

// Where the window goes, given by its frame's corner, which is where X puts a
// window of the default gravity: the frame centred on the area, never across
// its edge where the area is larger than the framed box. The box's own size.
BoxRect placeOnArea(const BoxLayout &layout, const ScreenArea &area, const FrameExtents &frame);

// The layout in a window of width by height that a compositor gave it: its
// parts centred in what the window has beyond the box, the box that size.
void centreInWindow(BoxLayout *layout, int width, int height);

#endif
