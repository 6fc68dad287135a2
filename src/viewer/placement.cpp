#include "placement.h"

#include <algorithm>
#include <cmath>

bool fittedWindowSize(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight,
                      int *width, int *height)
{
    if (pictureWidth < 1 || pictureHeight < 1)
        return false;
    *width = screenWidth > 0 ? std::min(pictureWidth, screenWidth) : pictureWidth;
    *height = screenHeight > 0 ? std::min(pictureHeight, screenHeight) : pictureHeight;
    return true;
}

double projectionEdge(int size)
{
    return size > 1 ? double(size) - 1.0 : 1.0;
}

int landingPixel(int size, int start)
{
    return int(std::floor(double(start) * size / projectionEdge(size) + 0.5));
}

int32_t centredStart(int surface, int extent)
{
    const int32_t start = surface / 2 - extent / 2;
    return start < 0 ? 0 : start;
}

RasterStart centredRaster(int surfaceWidth, int surfaceHeight, int visibleWidth, int visibleHeight,
                          int pictureWidth, int pictureHeight)
{
    // GL counts rows from the bottom, so rows hidden below the display lift
    // the picture by their number.
    const int shownHeight = std::min(surfaceHeight, visibleHeight);
    const int hiddenBelow = surfaceHeight - shownHeight;
    RasterStart start;
    start.x = centredStart(std::min(surfaceWidth, visibleWidth), pictureWidth);
    start.y = hiddenBelow + centredStart(shownHeight, pictureHeight);
    return start;
}
