#include "read_pixels.h"
#include "pixel_buffer.h"
#include "pixel_order.h"

#include <algorithm>

namespace {

// Exchanges every pixel not yet done whose three bytes lie below end. from
// is where the previous call stopped, always at the first byte of a pixel
// or of a row; returns where this call stopped.
int64_t swapPixelsBelow(uint8_t *pixels, const PixelRows &rows, int64_t from, int64_t end)
{
    if (rows.width <= 0)
        return from;
    while (from / rows.stride < rows.height) {
        const int64_t rowStart = from / rows.stride * rows.stride;
        const int64_t pixelsEnd = rowStart + 3 * rows.width;
        const int64_t count = (std::min(end, pixelsEnd) - from) / 3;
        if (count > 0) {
            swapRedBlue(pixels + from, count);
            from += 3 * count;
        }
        if (from < pixelsEnd)
            return from;
        from = rowStart + rows.stride;
    }
    return from;
}

}  // namespace

bool readPixels(FILE *file, uint8_t *pixels, int64_t done, int64_t size, const PixelRows &rows,
                int64_t chunk)
{
    int64_t swapped = rows.bgr ? swapPixelsBelow(pixels, rows, 0, done) : 0;
    while (done < size) {
        const int64_t n = std::min(chunk, size - done);
        prefaultPixels(pixels + done, n);
        if (fread(pixels + done, 1, size_t(n), file) != size_t(n))
            return false;
        done += n;
        if (rows.bgr)
            swapped = swapPixelsBelow(pixels, rows, swapped, done);
    }
    return true;
}
