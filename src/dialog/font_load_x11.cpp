// The message box's fonts, loaded on a thread beside its first X requests.
#include "font_load_x11.h"
#include "dialog_font_x11.h"

// The font map first, as Pango starts reading fontconfig's configuration on
// a thread of its own when it is made; then Pango's fonts for the text, with
// the options and the size the box lays it out with, so that the box finds
// them all loaded. Beside the box's first requests, which take less time
// (docs/benchmark.md has the figures).
void *loadFontsBeside(void *data)
{
    auto *load = static_cast<FontLoad *>(data);
    load->fontMap = newFontMap();
    pthread_mutex_lock(&load->lock);
    while (!load->told)
        pthread_cond_wait(&load->toldCondition, &load->lock);
    pthread_mutex_unlock(&load->lock);
    if (load->options)
        loadFonts(load->fontMap, load->text, load->pixels, load->options);
    return nullptr;
}

void tellFontLoad(FontLoad *load, const cairo_font_options_t *options, int pixels)
{
    pthread_mutex_lock(&load->lock);
    load->options = options;
    load->pixels = pixels;
    load->told = true;
    pthread_cond_signal(&load->toldCondition);
    pthread_mutex_unlock(&load->lock);
}
