// The dialogs' font on X: a scalable one through Xft, with fontconfig's
// fallback for each character it lacks, so that any character some
// installed font has is shown; a core font where Xft has none. Text is
// measured and drawn character by character through the same choice, so
// that the layout matches what is drawn.
#ifndef RAVELINTH_DIALOG_FONT_X11_H
#define RAVELINTH_DIALOG_FONT_X11_H

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>

// The primary font and the fallbacks opened so far; more are not needed by
// any one text of ours.
enum { maxDialogFonts = 8, maxLackedChars = 16 };

struct DialogFont {
    Display *display;
    int pixels;
    XftFont *fonts[maxDialogFonts];  // fonts[0] the primary
    int fontCount;
    XFontStruct *core;                // where Xft could open no font
    int ascent, descent;              // the largest of the fonts that drew text
    uint32_t lacked[maxLackedChars];  // characters no font was found for
    int lackedCount;
};

// Opens the primary font at the given pixel size (Xft's sans-serif, else the
// core fonts); false where there is none at all.
bool openDialogFont(DialogFont *font, Display *display, int pixels);
void closeDialogFont(DialogFont *font);

// The font of each character (an index into fonts, 0 for the core font) and
// its advance; widens ascent and descent to the fonts chosen.
void measureChars(DialogFont *font, const uint32_t *chars, int count, uint8_t *fontOf,
                  int *advances);

// Draws characters measured by measureChars from (x, baseline): through
// draw in colour with Xft, else through gc on window with the core font.
void drawChars(DialogFont *font, XftDraw *draw, const XftColor *colour, Window window, GC gc, int x,
               int baseline, const uint32_t *chars, const uint8_t *fontOf, const int *advances,
               int count);

#endif
