// The message box drawn: its icon, its text and its buttons.
#include "message_box_x11.h"

#include <cairo-xlib.h>

#include <algorithm>

namespace {

// A warning triangle with its exclamation mark, for the notice.
void drawWarningIcon(MessageBox *box)
{
    Display *d = box->display;
    const BoxRect &r = box->layout.icon;
    XPoint corners[3] = {{short(r.x + r.width / 2), short(r.y + 1)},
                         {short(r.x + r.width - 1), short(r.y + r.height - 2)},
                         {short(r.x), short(r.y + r.height - 2)}};
    XSetForeground(d, box->gc, box->colours[colourWarning]);
    XFillPolygon(d, box->window, box->gc, corners, 3, Convex, CoordModeOrigin);
    const int cx = r.x + r.width / 2, stroke = scaled(box->fit.scale, 4);
    XSetForeground(d, box->gc, box->colours[colourWarningMark]);
    XFillRectangle(d, box->window, box->gc, cx - stroke / 2, r.y + r.height / 3, unsigned(stroke),
                   unsigned(r.height / 3));
    XFillRectangle(d, box->window, box->gc, cx - stroke / 2, r.y + r.height * 3 / 4,
                   unsigned(stroke), unsigned(stroke));
}

void drawIcon(MessageBox *box)
{
    if (box->notice) {
        drawWarningIcon(box);
        return;
    }
    Display *d = box->display;
    const BoxRect &r = box->layout.icon;
    XSetForeground(d, box->gc, box->colours[colourIcon]);
    XFillArc(d, box->window, box->gc, r.x, r.y, unsigned(r.width), unsigned(r.height), 0, 360 * 64);
    // The question mark: a hook, its stem and the dot, in white; drawn on a
    // 32-pixel icon, scaled with it.
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    const auto at = [box](int pixels) { return scaled(box->fit.scale, pixels); };
    XSetForeground(d, box->gc, box->colours[colourIconMark]);
    XSetLineAttributes(d, box->gc, unsigned(at(3)), LineSolid, CapRound, JoinRound);
    XDrawArc(d, box->window, box->gc, cx - at(6), cy - at(12), unsigned(at(12)), unsigned(at(11)),
             180 * 64, -250 * 64);
    XDrawLine(d, box->window, box->gc, cx, cy - at(1), cx, cy + at(3));
    XFillRectangle(d, box->window, box->gc, cx - at(2), cy + at(7), unsigned(at(4)),
                   unsigned(at(4)));
    XSetLineAttributes(d, box->gc, 1, LineSolid, CapButt, JoinMiter);
}

// Text in the text colour, drawn before the X requests that follow it.
void drawText(MessageBox *box, PangoLayout *layout, int x, int y)
{
    const auto &colour = colourTable[colourText];
    drawLayout(box->cairo, layout, x, y, colour.red / 255.0, colour.green / 255.0,
               colour.blue / 255.0);
    cairo_surface_flush(box->surface);
}

void drawButton(MessageBox *box, int which)
{
    Display *d = box->display;
    const BoxRect &r = box->layout.buttons[which];
    const bool down = box->pressed == which && box->hover == which;
    const int face = down ? colourFacePressed : box->hover == which ? colourFaceHover : colourFace;
    const bool active = down || box->hover == which || box->focus == which;
    XSetForeground(d, box->gc, box->colours[face]);
    XFillRectangle(d, box->window, box->gc, r.x, r.y, unsigned(r.width), unsigned(r.height));
    XSetForeground(d, box->gc, box->colours[active ? colourEdgeActive : colourEdge]);
    XDrawRectangle(d, box->window, box->gc, r.x, r.y, unsigned(r.width - 1),
                   unsigned(r.height - 1));
    if (box->focus == which) {
        XDrawRectangle(d, box->window, box->gc, r.x + 1, r.y + 1, unsigned(r.width - 3),
                       unsigned(r.height - 3));
        // The dotted focus ring inside, as on the platforms users know.
        XSetForeground(d, box->gc, box->colours[colourText]);
        XSetLineAttributes(d, box->gc, 1, LineOnOffDash, CapButt, JoinMiter);
        const int inset = scaled(box->fit.scale, 4);
        XDrawRectangle(d, box->window, box->gc, r.x + inset, r.y + inset,
                       unsigned(r.width - 2 * inset - 1), unsigned(r.height - 2 * inset - 1));
        XSetLineAttributes(d, box->gc, 1, LineSolid, CapButt, JoinMiter);
    }
    PangoLayout *label = layoutText(&box->font, box->labels[which], 0, 0);
    int width, height;
    layoutSize(label, &width, &height);
    const int shift = down ? 1 : 0;
    drawText(box, label, r.x + (r.width - width) / 2 + shift,
             r.y + (r.height - height) / 2 + shift);
    g_object_unref(label);
}

void drawMessage(MessageBox *box)
{
    // Antialiased text blends with what is under it: it is cleared first,
    // so that a redraw does not darken it.
    XSetForeground(box->display, box->gc, box->colours[colourBackground]);
    XFillRectangle(box->display, box->window, box->gc, box->layout.text.x, box->layout.text.y,
                   unsigned(box->layout.width - box->layout.text.x),
                   unsigned(std::max(1, box->layout.text.height)));
    drawText(box, box->textLayout, box->layout.text.x, box->layout.text.y);
}

}  // namespace

void drawBox(MessageBox *box)
{
    cairo_xlib_surface_set_size(box->surface, box->layout.width, box->layout.height);
    drawIcon(box);
    drawMessage(box);
    for (int i = 0; i < box->buttonCount; ++i)
        drawButton(box, i);
}
