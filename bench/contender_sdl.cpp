// SDL2's SDL_LoadBMP: 24-bit pixels stay in the file's byte order, 8-bit
// ones stay palette indices; rows come top-down, pitch apart.
#include "contender.h"

#include <SDL.h>

bool loadPicture(const char *path, int bits, const char *, PixelView *view)
{
    SDL_Surface *surface = SDL_LoadBMP(path);
    if (!surface)
        return false;
    const int64_t pitch = surface->pitch;
    const uint8_t *pixels = static_cast<const uint8_t *>(surface->pixels);
    *view = {pixels + (int64_t(surface->h) - 1) * pitch,
             -pitch,
             surface->w,
             surface->h,
             bits,
             false,
             false};
    return surface->format->BytesPerPixel == bits / 8;
}
