// The dialogs' font: Xft's sans-serif, fontconfig's choice for what it
// lacks, a core font where there is no Xft font.
#include "dialog_font_x11.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace {

const char *const xftFamily = "sans-serif";
// Where Xft finds none: core fonts at the text's size, then the ones every X
// server has, at their one size.
const struct {
    const char *family, *spacing;
} coreFonts[] = {{"helvetica", "*"}, {"*", "p"}};
const char *const fixedFonts[] = {"9x15", "fixed"};
// What a core font (ISO 8859-1) shows for a character it cannot have.
const char coreStandIn = '?';

// The characters of a run drawn at once; a longer run is drawn in pieces.
const int runPiece = 256;

void widenLine(DialogFont *font, int ascent, int descent)
{
    if (ascent > font->ascent)
        font->ascent = ascent;
    if (descent > font->descent)
        font->descent = descent;
}

bool lacked(const DialogFont *font, uint32_t c)
{
    for (int i = 0; i < font->lackedCount; ++i)
        if (font->lacked[i] == c)
            return true;
    return false;
}

// The best font fontconfig has for c at our size and family: the match of a
// pattern that asks for c, as FcFontSort would give it first.
int openFallback(DialogFont *font, uint32_t c)
{
    Display *d = font->display;
    if (font->fontCount == maxDialogFonts || lacked(font, c))
        return -1;
    FcCharSet *wanted = FcCharSetCreate();
    if (!wanted)
        return -1;
    FcCharSetAddChar(wanted, c);
    XftFont *found = XftFontOpen(d, DefaultScreen(d), XFT_FAMILY, XftTypeString, xftFamily,
                                 XFT_PIXEL_SIZE, XftTypeDouble, double(font->pixels), FC_CHARSET,
                                 FcTypeCharSet, wanted, nullptr);
    FcCharSetDestroy(wanted);
    if (found && XftCharExists(d, found, c)) {
        font->fonts[font->fontCount] = found;
        return font->fontCount++;
    }
    if (found)
        XftFontClose(d, found);
    if (font->lackedCount < maxLackedChars)
        font->lacked[font->lackedCount++] = c;
    return -1;
}

// The font that draws c: the first opened that has it, else a new fallback,
// else the primary, which shows its sign for a missing character.
int fontOfChar(DialogFont *font, uint32_t c)
{
    for (int i = 0; i < font->fontCount; ++i)
        if (XftCharExists(font->display, font->fonts[i], c))
            return i;
    const int fallback = openFallback(font, c);
    return fallback < 0 ? 0 : fallback;
}

char coreByte(uint32_t c)
{
    return c <= 0xff ? char(c) : coreStandIn;
}

}  // namespace

bool openDialogFont(DialogFont *font, Display *display, int pixels)
{
    font->display = display;
    font->pixels = pixels;
    XftFont *primary =
        XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString, xftFamily,
                    XFT_PIXEL_SIZE, XftTypeDouble, double(pixels), nullptr);
    if (primary) {
        font->fonts[font->fontCount++] = primary;
        font->ascent = primary->ascent;
        font->descent = primary->descent;
        return true;
    }
    for (const auto &core : coreFonts) {
        char name[96];
        snprintf(name, sizeof name, "-*-%s-medium-r-normal--%d-*-*-*-%s-*-iso8859-1", core.family,
                 pixels, core.spacing);
        if ((font->core = XLoadQueryFont(display, name)) != nullptr)
            break;
    }
    for (const char *name : fixedFonts)
        if (!font->core)
            font->core = XLoadQueryFont(display, name);
    if (!font->core)
        return false;
    font->ascent = font->core->ascent;
    font->descent = font->core->descent;
    return true;
}

void closeDialogFont(DialogFont *font)
{
    for (int i = 0; i < font->fontCount; ++i)
        XftFontClose(font->display, font->fonts[i]);
    font->fontCount = 0;
    if (font->core)
        XFreeFont(font->display, font->core);
    font->core = nullptr;
}

void measureChars(DialogFont *font, const uint32_t *chars, int count, uint8_t *fontOf,
                  int *advances)
{
    for (int i = 0; i < count; ++i) {
        if (font->core) {
            const char byte = coreByte(chars[i]);
            fontOf[i] = 0;
            advances[i] = XTextWidth(font->core, &byte, 1);
            continue;
        }
        const int which = fontOfChar(font, chars[i]);
        XftFont *xft = font->fonts[which];
        const FcChar32 c = chars[i];
        XGlyphInfo extents;
        XftTextExtents32(font->display, xft, &c, 1, &extents);
        fontOf[i] = uint8_t(which);
        advances[i] = extents.xOff;
        widenLine(font, xft->ascent, xft->descent);
    }
}

void drawChars(DialogFont *font, XftDraw *draw, const XftColor *colour, Window window, GC gc, int x,
               int baseline, const uint32_t *chars, const uint8_t *fontOf, const int *advances,
               int count)
{
    int i = 0;
    while (i < count) {
        // A run of one font, drawn at once.
        int end = i + 1;
        while (end < count && end - i < runPiece && fontOf[end] == fontOf[i])
            ++end;
        if (draw && !font->core) {
            FcChar32 run[runPiece];
            for (int k = i; k < end; ++k)
                run[k - i] = chars[k];
            XftDrawString32(draw, colour, font->fonts[fontOf[i]], x, baseline, run, end - i);
        } else if (font->core) {
            char run[runPiece];
            for (int k = i; k < end; ++k)
                run[k - i] = coreByte(chars[k]);
            XDrawString(font->display, window, gc, x, baseline, run, end - i);
        }
        for (int k = i; k < end; ++k)
            x += advances[k];
        i = end;
    }
}
