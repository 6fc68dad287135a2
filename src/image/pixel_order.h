// Reordering of pixel data into OpenGL's order: 24-bit pixels from the file's
// blue-green-red to red-green-blue, and rows from a top-down file bottom-up.
#ifndef RAVELINTH_PIXEL_ORDER_H
#define RAVELINTH_PIXEL_ORDER_H

#include <cstdint>

// Exchanges the first and third byte of each of count 3-byte pixels at p,
// with the fastest kernel this processor runs. Touches no byte past the
// last pixel.
void swapRedBlue(uint8_t *p, int64_t count);

// Of count rows of stride bytes at p, exchanges each row low in [first, end)
// with its mirror, row count - 1 - low; the bytes within each row keep their
// order. With first 0 and end count / 2 the rows' order is reversed, the
// first row becoming the last; other ranges let several workers share that.
void exchangeMirroredRows(uint8_t *p, int64_t stride, int64_t count, int64_t first, int64_t end);

// The two kernels behind swapRedBlue, for tests and benchmarks.
void swapRedBlueScalar(uint8_t *p, int64_t count);
// Only where hasShuffleSwap() says so.
void swapRedBlueShuffle(uint8_t *p, int64_t count);
// True when the processor has SSSE3's byte shuffle.
bool hasShuffleSwap();

#endif
