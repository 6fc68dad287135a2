// The notice's text as Pango draws it, for the tests to look for.
#include "notice_text.h"

#include <cairo-xlib.h>
#include <pango/pangocairo.h>

#include <algorithm>

// For the sanitizer build's leak check of the tests that draw text here: fontconfig (2.14) loses
// a block of its parse state when it first loads its configuration, and cairo (1.16) its record
// of the X display of its first Xlib surface (lsan.supp says the same for the programs under
// test). Read only under LeakSanitizer.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the sanitizer's hook
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

namespace {

// The notice's font at 96 dpi, the density of a server that sets no Xft.dpi.
const char *const noticeFamily = "sans-serif";
const int noticePixels = 14;

unsigned long pixelOf(Display *display, uint32_t rgb)
{
    XColor c;
    c.red = uint16_t((rgb >> 16 & 0xff) * 257);
    c.green = uint16_t((rgb >> 8 & 0xff) * 257);
    c.blue = uint16_t((rgb & 0xff) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &c);
    return c.pixel;
}

}  // namespace

bool renderNoticeText(Display *display, const std::string &text, Frame *rendered, int *lacking)
{
    const int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = pixelOf(display, noticeBackgroundColour);
    // Sized once the text is measured with the font options of a surface on this screen.
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    cairo_surface_t *surface = cairo_xlib_surface_create(display, window, visual, 1, 1);
    cairo_t *cairo = cairo_create(surface);
    PangoLayout *layout = pango_cairo_create_layout(cairo);
    PangoFontDescription *font = pango_font_description_new();
    pango_font_description_set_family(font, noticeFamily);
    pango_font_description_set_absolute_size(font, noticePixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    *lacking = pango_layout_get_unknown_glyphs_count(layout);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    width = std::max(1, width);
    height = std::max(1, height);
    XResizeWindow(display, window, unsigned(width), unsigned(height));
    cairo_xlib_surface_set_size(surface, width, height);
    XMapRaised(display, window);
    XSync(display, False);
    XClearWindow(display, window);
    cairo_set_source_rgb(cairo, (noticeTextColour >> 16 & 0xff) / 255.0,
                         (noticeTextColour >> 8 & 0xff) / 255.0, (noticeTextColour & 0xff) / 255.0);
    cairo_move_to(cairo, 0, 0);
    pango_cairo_show_layout(cairo, layout);
    cairo_surface_flush(surface);
    // Read once: drawn through this connection, which the server has done by the time it
    // answers the sync.
    XSync(display, False);
    const bool grabbed = grabWindow(display, window, rendered);
    g_object_unref(layout);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    XDestroyWindow(display, window);
    XSync(display, False);
    return grabbed;
}

bool findFrame(const Frame &whole, const Frame &part, int *x, int *y)
{
    for (int top = 0; top + part.height <= whole.height; ++top)
        for (int left = 0; left + part.width <= whole.width; ++left) {
            bool same = true;
            for (int row = 0; row < part.height && same; ++row)
                for (int col = 0; col < part.width && same; ++col)
                    same = whole.at(left + col, top + row) == part.at(col, row);
            if (same) {
                if (x)
                    *x = left;
                if (y)
                    *y = top;
                return true;
            }
        }
    return false;
}

bool inkIn(const Frame &frame, int top, int bottom, int from, int to, Ink *ink)
{
    *ink = {to, from - 1, bottom, top - 1};
    for (int row = std::max(0, top); row < std::min(bottom, frame.height); ++row)
        for (int col = std::max(0, from); col < std::min(to, frame.width); ++col)
            if (frame.at(col, row) != noticeBackgroundColour) {
                ink->left = std::min(ink->left, col);
                ink->right = std::max(ink->right, col);
                ink->top = std::min(ink->top, row);
                ink->bottom = std::max(ink->bottom, row);
            }
    return ink->right >= ink->left;
}

bool inkOf(const Frame &frame, Ink *ink)
{
    return inkIn(frame, 0, frame.height, 0, frame.width, ink);
}
