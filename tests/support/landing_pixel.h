// Where the viewer's projection puts a raster start on the surface: the pixel-exact tests expect
// the picture there.
#ifndef RAVELINTH_LANDING_PIXEL_H
#define RAVELINTH_LANDING_PIXEL_H

#include "placement.h"

#include <cmath>

// The surface pixel on which a raster start lands under projectionEdge's
// projection: the start in window coordinates rounded to the nearest pixel,
// a half upwards (a start of 175 in 351 pixels is at 175.5 and lands on 176).
inline int landingPixel(int size, int start)
{
    return int(std::floor(double(start) * size / projectionEdge(size) + 0.5));
}

#endif
