// The dialogs' text on X, laid out and drawn by Pango on a cairo surface of
// the window: bidirectional text in visual order, joined scripts, marks on
// their letters, emoji sequences, fontconfig's fallback for what the font
// lacks, line breaking and the ellipsis, all the library's.
#ifndef RAVELINTH_DIALOG_FONT_X11_H
#define RAVELINTH_DIALOG_FONT_X11_H

#include <X11/Xlib.h>
#include <cairo.h>
#include <pango/pango.h>

// The font map the dialog's fonts come from, made beside start-up; the font
// at one size, with the window's font options.
struct DialogFont {
    PangoFontMap *fontMap;
    PangoContext *context;
    PangoFontDescription *description;
    int lineHeight;  // one line of the font, fallbacks aside
};

// A font map of the box's own (not the thread's default one, so that what
// one thread loads the next finds); Pango starts reading fontconfig's
// configuration on a thread of its own as it is made. Null where Pango can
// make none.
PangoFontMap *newFontMap();

// The fonts that text needs at that pixel size and with those font options
// loaded and the text shaped once, so that the box's own layout of it finds
// them cached. Needs no display: it runs beside the box's X requests.
void loadFonts(PangoFontMap *fontMap, const char *text, int pixels,
               const cairo_font_options_t *options);

// The font at the given pixel size with the font options (a surface's: the
// screen's antialiasing and hinting); false where there is none.
bool openDialogFont(DialogFont *font, PangoFontMap *fontMap, const cairo_font_options_t *options,
                    int pixels);
void closeDialogFont(DialogFont *font);

// text laid out in the font: on one line where wrapWidth <= 0, else broken
// into lines at most wrapWidth wide (between words, inside a word too long
// for a line), as many as fit in maxHeight pixels, the last shortened with an
// ellipsis at its end where the text does not fit. The layout is no wider
// than its widest line, so that a right-to-left line is aligned within it.
PangoLayout *layoutText(const DialogFont *font, const char *text, int wrapWidth, int maxHeight);

// The layout's size in pixels, as its lines stand.
void layoutSize(PangoLayout *layout, int *width, int *height);

// Draws the layout with its top-left corner at (x, y), in the colour.
void drawLayout(cairo_t *cairo, PangoLayout *layout, int x, int y, double red, double green,
                double blue);

#endif
