// The 54 bytes at the start of a BMP file (file header and info header), as
// named fields: the only place that knows where each one lies.
#ifndef RAVELINTH_BITMAP_HEADER_H
#define RAVELINTH_BITMAP_HEADER_H

#include "bitmap_image.h"

#include <cstdint>

const int bitmapHeaderSize = 54;

// Only the fields the loader uses. Width and height are the low 16 bits of
// their 32-bit fields and the depth the low byte of its 16-bit one, as the
// record stores them: a width of 65537 is 1, one of 40000 is negative, a
// depth of 280 is 24. Files and tests rely on that; it is no accident.
struct BitmapHeader {
    uint8_t signature[2];  // 0: 'B', 'M'
    uint32_t dataOffset;   // 10: bfOffBits, from the start of the file; 0 means 54
    int16_t width;         // 18: low 16 bits of biWidth, signed
    int16_t height;        // 22: low 16 bits of biHeight, signed (negative: top-down)
    uint8_t bitsPerPixel;  // 28: low byte of biBitCount
    uint32_t compression;  // 30: biCompression; 0 is BI_RGB
    int32_t imageSize;     // 34: biSizeImage; 0 means the size is computed
};

// bytes holds bitmapHeaderSize bytes; all fields are little-endian.
BitmapHeader parseBitmapHeader(const uint8_t *bytes);

// What the header alone decides: REFUSED_NOT_BMP (the signature), then
// REFUSED_COMPRESSED, then REFUSED_DEPTH (neither 8 nor 24 bits), else
// NOT_REFUSED.
BitmapRefusal checkBitmapHeader(const BitmapHeader &header);

// Where the pixel data lies and how large it is, from the header's fields.
struct PixelLayout {
    int64_t stride;      // bytes a row, padded to a multiple of 4
    int64_t rows;        // rows stored: the height, whichever way up
    bool topDown;        // a negative height: the top row is stored first
    int64_t rowsSize;    // stride x rows: what drawing reads
    int64_t dataSize;    // bytes to read: imageSize, or rowsSize when it is 0
    int64_t dataOffset;  // where they start in the file
};

// Only for a header that checkBitmapHeader accepts.
PixelLayout pixelLayout(const BitmapHeader &header);

// The one check before the pixel buffer is allocated: true when the width
// is not negative, the height not -32768, layout.dataSize is positive, fits
// this platform's size_t, and is not smaller than the rows that drawing will
// read, and the data offset is one a 32-bit signed file position can name.
bool layoutLoadable(const PixelLayout &layout, const BitmapHeader &header);

#endif
