// Our loader, as the viewer calls it.
#include "bitmap_image.h"
#include "contender.h"

bool loadPicture(const char *path, int bits, const char *, PixelView *view)
{
    // Static, so that the image outlives this call: view keeps its pixels pointer, which main
    // checks after timing ends.
    static BitmapImage image;
    if (loadBitmap(path, &image) != LOAD_OK)
        return false;
    *view = {
        image.pixels, pictureStride(image.width, bits), image.width, image.height, bits, bits == 24,
        true};
    return true;
}
