// The message box's fonts, loaded on a thread beside its first X requests.
#ifndef RAVELINTH_FONT_LOAD_X11_H
#define RAVELINTH_FONT_LOAD_X11_H

#include <cairo.h>
#include <pango/pango.h>
#include <pthread.h>

// What the start thread loads, and what it waits to be told: the screen's
// font options and the text's size, known once the box has its window.
struct FontLoad {
    const char *text;
    pthread_mutex_t lock;
    pthread_cond_t toldCondition;
    bool told;
    const cairo_font_options_t *options;  // null where no box is shown
    int pixels;
    PangoFontMap *fontMap;
};

// The thread's body: data is the FontLoad.
void *loadFontsBeside(void *data);

// Tells the thread the options (null: no box is shown) and the size.
void tellFontLoad(FontLoad *load, const cairo_font_options_t *options, int pixels);

#endif
