// How much of a record's buffer glDrawPixels reads, worked out from the record
// alone as the drawing call sees it, so that tests and the fuzzer can check the
// loader against it.
#ifndef RAVELINTH_DRAWN_BYTES_H
#define RAVELINTH_DRAWN_BYTES_H

#include "bitmap_image.h"

#include <cstdint>

// Height rows of the unpack-aligned (4) row length; 0 when OpenGL refuses the
// call (an unknown format, a negative side) or has nothing to draw.
inline int64_t drawnBytes(const BitmapImage &image)
{
    int64_t bytesPerPixel;
    if (image.format == bitmapFormatRgb)
        bytesPerPixel = 3;
    else if (image.format == bitmapFormatLuminance)
        bytesPerPixel = 1;
    else
        return 0;
    if (image.width <= 0 || image.height <= 0)
        return 0;
    const int64_t rowLength = (int64_t(image.width) * bytesPerPixel + 3) / 4 * 4;
    return rowLength * image.height;
}

#endif
