// The one pixel buffer: how it is obtained, how its pages are brought in, how it is freed.
#ifndef RAVELINTH_PIXEL_BUFFER_H
#define RAVELINTH_PIXEL_BUFFER_H

#include <cstdint>

// size bytes, not zero-filled, or null. Large buffers are aligned for huge
// pages and offered to the kernel for them.
uint8_t *allocatePixels(int64_t size);

// Asks the kernel to back [p, p + size) of such a buffer now, in one call,
// rather than page by page as the read first touches it. A hint only: the
// contents do not change, and nothing happens where the kernel cannot.
void prefaultPixels(uint8_t *p, int64_t size);

// Frees what allocatePixels returned; null is allowed.
void freePixels(uint8_t *p);

#endif
