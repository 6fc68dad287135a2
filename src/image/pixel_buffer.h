// The one pixel buffer: how it is obtained, how its pages are brought in, how it is freed.
#ifndef RAVELINTH_PIXEL_BUFFER_H
#define RAVELINTH_PIXEL_BUFFER_H

#include <cstddef>
#include <cstdint>

// size bytes, not zero-filled, starting on a page boundary; or null. The
// loader has checked the size already (layoutLoadable).
uint8_t *allocatePixels(size_t size);

// Asks the kernel to back the whole pages of [p, p + size) now, in one call,
// rather than one fault at a time as the read first touches them. A hint
// only: no byte changes, and nothing happens where the kernel cannot.
void prefaultPixels(uint8_t *p, int64_t size);

// Frees what allocatePixels returned; null is allowed.
void freePixels(uint8_t *p);

#endif
