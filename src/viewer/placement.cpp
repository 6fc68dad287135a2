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

bool placeWindow(int pictureWidth, int pictureHeight, const ScreenArea &workArea,
                 const FrameExtents &frame, int x, int y, WindowPlace *place)
{
    // A frame wider than the area itself still leaves the window a pixel;
    // extents are the window manager's to give, and any value can come.
    const auto side = [](int extent) { return std::clamp(extent, 0, 32767); };
    const int frameWidth = side(frame.left) + side(frame.right);
    const int frameHeight = side(frame.top) + side(frame.bottom);
    const int roomWidth = int(std::max<int64_t>(1, int64_t(workArea.width) - frameWidth));
    const int roomHeight = int(std::max<int64_t>(1, int64_t(workArea.height) - frameHeight));
    int width = 0;
    int height = 0;
    if (!fittedWindowSize(pictureWidth, pictureHeight, roomWidth, roomHeight, &width, &height))
        return false;
    place->x = keptInside(x, width + frameWidth, workArea.x, workArea.width);
    place->y = keptInside(y, height + frameHeight, workArea.y, workArea.height);
    place->width = width;
    place->height = height;
    return true;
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

ShownPart shownPart(int surfaceWidth, int surfaceHeight, int visibleWidth, int visibleHeight)
{
    // GL counts rows from the bottom, so the rows hidden below the display
    // lift the shown part by their number.
    const int width = std::min(surfaceWidth, visibleWidth);
    const int height = std::min(surfaceHeight, visibleHeight);
    return {0, surfaceHeight - height, width, height};
}
