// Reading a picture's pixel data into its buffer, putting 24-bit pixels into
// red-green-blue order while each piece is still in the cache.
#ifndef RAVELINTH_READ_PIXELS_H
#define RAVELINTH_READ_PIXELS_H

#include <cstdint>
#include <cstdio>

// Where the pixels lie in the buffer.
struct PixelRows {
    int64_t width;   // pixels a row
    int64_t height;  // rows, in the order the file stores them
    int64_t stride;  // bytes from one row to the next
    bool bgr;        // 24-bit rows, whose first and third byte of a pixel are exchanged
};

// Bytes read and reordered at a time: small enough to stay in the cache
// between the read and the exchange.
const int64_t pixelChunk = int64_t(256) * 1024;

// Fills pixels up to size bytes from file, chunk bytes at a time, after the
// first done bytes, which the caller has put there already. Exchanges the
// first and third byte of every pixel of rows.height rows whose three bytes
// are in; row padding and bytes past the last row stay as read. False when
// fewer than size bytes arrive.
bool readPixels(FILE *file, uint8_t *pixels, int64_t done, int64_t size, const PixelRows &rows,
                int64_t chunk);

// Exchanges every pixel not yet done whose three bytes lie below end. from
// is where the previous call stopped, always at the first byte of a pixel
// or of a row; returns where this call stopped.
int64_t swapPixelsBelow(uint8_t *pixels, const PixelRows &rows, int64_t from, int64_t end);

#endif
