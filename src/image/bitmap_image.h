// The record of the one picture the viewer shows, and the loader that fills it
// from a BMP file.
#ifndef RAVELINTH_BITMAP_IMAGE_H
#define RAVELINTH_BITMAP_IMAGE_H

#include <cstdint>

// Rows bottom-up, each padded to a multiple of 4 bytes; 24-bit pixels in red,
// green, blue order. Handed to glDrawPixels as it is. Most files store their
// rows that way; those stored top row first (a negative height) are put in
// that order by the loader.
struct BitmapImage {
    uint32_t format;  // bitmapFormatRgb or bitmapFormatLuminance; 0 until a load succeeds
    int16_t width;
    int16_t height;
    uint8_t bitsPerPixel;  // 8 or 24 once loaded
    uint8_t *pixels;       // owned; null when no data was loaded
};

// The two values format takes: GL's own numbers for GL_RGB and
// GL_LUMINANCE, which the drawing hands to glDrawPixels as they are (and
// checks there against GL's header), so that the loader needs no GL.
const uint32_t bitmapFormatRgb = 0x1907;        // 24 bits: red, green, blue
const uint32_t bitmapFormatLuminance = 0x1909;  // 8 bits: each byte a grey level

// Success is 1 and each failure has its own number, as callers compare them;
// the gaps (2 to 12, 15) are not codes.
enum {
    LOAD_OK = 1,
    LOAD_ERR_OPEN = 13,    // the file cannot be opened for reading
    LOAD_ERR_HEADER = 14,  // under 54 bytes, no "BM", or compressed
    LOAD_ERR_DEPTH = 16,   // neither 8 nor 24 bits per pixel
    LOAD_ERR_DATA = 17,    // no buffer for the pixel data, or the file ends first
};

// The rule that refused a file before its pixel data is read, in the order
// they are applied: decided once, by the loader's checks (checkBitmapFile),
// and only put into words by the launcher. Each gives one code above.
enum BitmapRefusal {
    NOT_REFUSED,           // LOAD_OK: the pixel data can be read
    REFUSED_READ_ERROR,    // LOAD_ERR_HEADER: the header's read failed
    REFUSED_NOT_BMP,       // LOAD_ERR_HEADER: no "BM" at the start
    REFUSED_SHORT_HEADER,  // LOAD_ERR_HEADER: the file ends inside its 54-byte header
    REFUSED_COMPRESSED,    // LOAD_ERR_HEADER: biCompression is not 0
    REFUSED_DEPTH,         // LOAD_ERR_DEPTH: neither 8 nor 24 bits per pixel
    REFUSED_NO_SIZE,       // LOAD_ERR_DATA: no pixel data size that can be loaded
    REFUSED_SHORT_DATA,    // LOAD_ERR_DATA: the file ends before its pixel data does
};

// The load code a refusal gives.
int refusalCode(BitmapRefusal refusal);

// Reads the BMP file at path into the record image; returns one of the
// codes above. Prints nothing, and the file is closed on every path.
//
// What image holds afterwards, for a record that held no pixels:
//   LOAD_OK          every field: format, width, height, bitsPerPixel, and
//                    pixels, a buffer of the data size that stride x height
//                    never exceeds. height is the number of rows, never
//                    negative: a top-down file's rows are turned bottom-up.
//                    Bytes past the last row stay last, as read.
//   LOAD_ERR_OPEN,
//   LOAD_ERR_HEADER  nothing written.
//   LOAD_ERR_DEPTH   bitsPerPixel holds the rejected depth byte; nothing else
//                    written.
//   LOAD_ERR_DATA    bitsPerPixel, width and height hold the header's values
//                    (a top-down file's height negative); format and pixels
//                    are as they were (0 and null). The viewer relies on
//                    this: a file claiming 32767 x 32767 that fails to load
//                    still sizes the window. A negative width and a height
//                    of -32768 end here whatever biSizeImage says.
// On every failure pixels stays as it was, so drawing a failed record draws
// nothing (format 0 is refused by glDrawPixels).
//
// A record that already holds pixels is first released and cleared to zero,
// then loaded as above: no field of the earlier load survives the call.
int loadBitmap(const char *path, BitmapImage *image);

// Frees what loadBitmap allocated; the viewer leaves this to the process's end.
void releaseBitmapPixels(BitmapImage *image);

#endif
