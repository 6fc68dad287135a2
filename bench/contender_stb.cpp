// stb_image as Debian builds it: 3 channels for 24-bit pictures, 1 for the
// grey 8-bit ones. Rows come top-down and unpadded.
#include "contender.h"

#include <stb_image.h>

bool loadPicture(const char *path, int bits, const char *, PixelView *view)
{
    int width = 0, height = 0, channels = 0;
    const int wanted = bits == 24 ? 3 : 1;
    uint8_t *pixels = stbi_load(path, &width, &height, &channels, wanted);
    if (!pixels)
        return false;
    const int64_t step = int64_t(width) * wanted;
    *view = {pixels + (int64_t(height) - 1) * step, -step, width, height, bits, true, false};
    return true;
}
