// Where the viewer's projection puts a raster start on the surface: the pixel-exact tests expect
// the picture there. Worked out here, not taken from the viewer, so that a fault in its projection
// moves the picture and not the expectation.
#ifndef RAVELINTH_LANDING_PIXEL_H
#define RAVELINTH_LANDING_PIXEL_H

#include <cmath>

// The surface pixel on which a raster start lands when a side of size pixels
// is projected onto size - 1 units (one unit for a side of 1 pixel): the
// start in window coordinates rounded to the nearest pixel, a half upwards
// (a start of 175 in 351 pixels is at 175.5 and lands on 176).
inline int landingPixel(int size, int start)
{
    const double units = size > 1 ? double(size - 1) : 1.0;
    return int(std::floor(double(start) * size / units + 0.5));
}

#endif
