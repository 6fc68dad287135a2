// The notice's text drawn again by a test, as a text library draws it (Pango on cairo, in
// fontconfig's sans-serif at the notice's size, in its colours) into a window of the test's
// own, and where such a drawing lies in the pixels of the box.
#ifndef RAVELINTH_NOTICE_TEXT_H
#define RAVELINTH_NOTICE_TEXT_H

#include "x_harness.h"

#include <string>

// The notice's colours.
const uint32_t noticeBackgroundColour = 0xf0f0f0;
const uint32_t noticeTextColour = 0x101010;

// text drawn on one line on the notice's background at 96 dpi: the pixels the notice must hold
// somewhere. *lacking counts its characters no font here has.
bool renderNoticeText(Display *display, const std::string &text, Frame *rendered, int *lacking);

// Whether part lies somewhere in whole, pixel for pixel; where it first does, reading rows from
// the top, in *x and *y where given.
bool findFrame(const Frame &whole, const Frame &part, int *x = nullptr, int *y = nullptr);

// The bounds of the pixels that are not the background in rows [top, bottom) and columns
// [from, to) of the frame; false where there is none.
struct Ink {
    int left, right, top, bottom;  // inclusive
};
bool inkIn(const Frame &frame, int top, int bottom, int from, int to, Ink *ink);
bool inkOf(const Frame &frame, Ink *ink);

#endif
