#include "placement.h"

#include <algorithm>

bool fittedWindowSize(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight,
                      int *width, int *height)
{
    if (pictureWidth < 1 || pictureHeight < 1)
        return false;
    *width = screenWidth > 0 ? std::min(pictureWidth, screenWidth) : pictureWidth;
    *height = screenHeight > 0 ? std::min(pictureHeight, screenHeight) : pictureHeight;
    return true;
}

namespace {

// The length two sides share, in 64 bits so that no sum or product of X's
// 16-bit sizes and 32-bit starts can overflow.
int64_t sharedLength(int startA, int extentA, int startB, int extentB)
{
    const int64_t from = std::max<int64_t>(startA, startB);
    const int64_t to = std::min<int64_t>(int64_t(startA) + extentA, int64_t(startB) + extentB);
    return to > from ? to - from : 0;
}

}  // namespace

int mostOverlapped(const ScreenArea *areas, int count, const ScreenArea &window)
{
    int best = 0;
    int64_t bestOverlap = 0;
    for (int i = 0; i < count; ++i) {
        const ScreenArea &a = areas[i];
        const int64_t overlap = sharedLength(a.x, a.width, window.x, window.width) *
                                sharedLength(a.y, a.height, window.y, window.height);
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    return best;
}

int keptInside(int start, int extent, int areaStart, int areaExtent)
{
    const int64_t lastStart = int64_t(areaStart) + areaExtent - extent;
    const int64_t kept = std::min<int64_t>(start, lastStart);
    return int(std::max<int64_t>(kept, areaStart));
}

double projectionEdge(int size)
{
    return size > 1 ? double(size) - 1.0 : 1.0;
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
