#include "viewer.h"

int32_t centredStart(int surface, int extent)
{
    // Each half truncated on its own: a 101-pixel picture in 350 starts at 125.
    const int32_t start = surface / 2 - extent / 2;
    return start < 0 ? 0 : start;
}

int32_t centredStartFromTop(int surface, int visible, int extent)
{
    const int hidden = surface > visible ? surface - visible : 0;
    return hidden + centredStart(surface > visible ? visible : surface, extent);
}
