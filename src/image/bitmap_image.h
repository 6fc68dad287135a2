// The one picture the viewer shows, and the loader that fills it from a BMP file.
#ifndef RAVELINTH_BITMAP_IMAGE_H
#define RAVELINTH_BITMAP_IMAGE_H

#include <cstdint>

// Rows bottom-up as in the file, each padded to a multiple of 4 bytes;
// 24-bit pixels in red, green, blue order. Handed to glDrawPixels as it is.
struct BitmapImage {
    uint32_t format;  // GL_RGB or GL_LUMINANCE; 0 until a load succeeds
    int16_t width;
    int16_t height;
    uint8_t bitsPerPixel;  // 8 or 24 once loaded
    uint8_t *pixels;       // owned; null when no data was loaded
};

enum {
    LOAD_OK = 1,
    LOAD_ERR_OPEN = 13,
    LOAD_ERR_HEADER = 14,
    LOAD_ERR_DEPTH = 16,
    LOAD_ERR_DATA = 17,
};

// Reads path into image; returns one of the codes above. Prints nothing.
int loadBitmap(const char *path, BitmapImage *image);

// Frees what loadBitmap allocated; the viewer leaves this to the process's end.
void releaseBitmapPixels(BitmapImage *image);

#endif
