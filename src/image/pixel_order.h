// Reordering of 24-bit pixels between the file's blue-green-red and OpenGL's red-green-blue.
#ifndef RAVELINTH_PIXEL_ORDER_H
#define RAVELINTH_PIXEL_ORDER_H

#include <cstdint>

// Exchanges the first and third byte of each of count 3-byte pixels at p,
// with the fastest kernel this processor runs. Touches no byte past the
// last pixel.
void swapRedBlue(uint8_t *p, int64_t count);

// The two kernels behind swapRedBlue, for tests and benchmarks.
void swapRedBlueScalar(uint8_t *p, int64_t count);
// Only where hasShuffleSwap() says so.
void swapRedBlueShuffle(uint8_t *p, int64_t count);
// True when the processor has SSSE3's byte shuffle.
bool hasShuffleSwap();

#endif
