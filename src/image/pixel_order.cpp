#include "pixel_order.h"

void swapRedBlue(uint8_t *p, int64_t count)
{
    for (int64_t i = 0; i < count; ++i, p += 3) {
        const uint8_t blue = p[0];
        p[0] = p[2];
        p[2] = blue;
    }
}
