// The dialogs' text through Pango on cairo, in fontconfig's sans-serif.
#include "dialog_font_x11.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace {

const char *const family = "sans-serif";

PangoFontDescription *describe(int pixels)
{
    PangoFontDescription *description = pango_font_description_new();
    pango_font_description_set_family(description, family);
    pango_font_description_set_absolute_size(description, double(pixels) * PANGO_SCALE);
    return description;
}

PangoLayout *newLayout(PangoContext *context, const PangoFontDescription *description,
                       const char *text)
{
    PangoLayout *layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text, -1);
    return layout;
}

}  // namespace

PangoFontMap *newFontMap()
{
    return pango_cairo_font_map_new();
}

void loadFonts(PangoFontMap *fontMap, const char *text, int pixels,
               const cairo_font_options_t *options)
{
    DialogFont font{};
    if (openDialogFont(&font, fontMap, options, pixels)) {
        PangoLayout *layout = layoutText(&font, text, 0, 0);
        int width, height;
        layoutSize(layout, &width, &height);
        g_object_unref(layout);
    }
    closeDialogFont(&font);
}

bool openDialogFont(DialogFont *font, PangoFontMap *fontMap, const cairo_font_options_t *options,
                    int pixels)
{
    if (!fontMap)
        return false;
    font->fontMap = fontMap;
    font->context = pango_font_map_create_context(fontMap);
    if (!font->context)
        return false;
    pango_cairo_context_set_font_options(font->context, options);
    font->description = describe(pixels);
    // An empty line is as tall as a line of the font.
    PangoLayout *empty = layoutText(font, "", 0, 0);
    int width;
    layoutSize(empty, &width, &font->lineHeight);
    g_object_unref(empty);
    return true;
}

void closeDialogFont(DialogFont *font)
{
    if (font->description)
        pango_font_description_free(font->description);
    if (font->context)
        g_object_unref(font->context);
    font->description = nullptr;
    font->context = nullptr;
}

PangoLayout *layoutText(const DialogFont *font, const char *text, int wrapWidth, int maxHeight)
{
    PangoLayout *layout = newLayout(font->context, font->description, text);
    if (wrapWidth <= 0)
        return layout;
    pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // A positive height limits the whole text, not each of its paragraphs.
    pango_layout_set_height(layout, std::max(1, maxHeight) * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    int widest = 0;
    for (GSList *line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
        PangoRectangle logical;
        pango_layout_line_get_extents(static_cast<PangoLayoutLine *>(line->data), nullptr,
                                      &logical);
        widest = std::max(widest, logical.width);
    }
    if (widest > 0 && widest < wrapWidth * PANGO_SCALE)
        pango_layout_set_width(layout, widest);
    return layout;
}

void layoutSize(PangoLayout *layout, int *width, int *height)
{
    pango_layout_get_pixel_size(layout, width, height);
}

void drawLayout(cairo_t *cairo, PangoLayout *layout, int x, int y, double red, double green,
                double blue)
{
    cairo_set_source_rgb(cairo, red, green, blue);
    cairo_move_to(cairo, x, y);
    pango_cairo_show_layout(cairo, layout);
}
