// Reordering of 24-bit pixels between the file's blue-green-red and OpenGL's red-green-blue.
#ifndef RAVELINTH_PIXEL_ORDER_H
#define RAVELINTH_PIXEL_ORDER_H

#include <cstdint>

// Exchanges the first and third byte of each of count 3-byte pixels at p.
void swapRedBlue(uint8_t *p, int64_t count);

#endif
