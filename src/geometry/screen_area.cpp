/*
 * Works out how much of a screen rectangle is left once panels have taken their room, and which
 * rectangle a window overlaps most. The functions keep no state and use only their arguments; the
 * one link between them is that areaBesideUnexplained expects as explained what screenBesideStruts
 * returned. Rectangles are handled as half-open edges, start and start plus extent, which only
 * ever move inwards and are turned back into a position and size at the end. When nothing is left,
 * both sizes are 0.
 */
#include "screen_area.h"

#include <algorithm>
#include <cstdint>

namespace {

// The length two sides share, in 64 bits so that no sum or product of X's
// 16-bit sizes and 32-bit starts can overflow.
int64_t sharedLength(int startA, int extentA, int startB, int extentB)
{
    const int64_t from = std::max<int64_t>(startA, startB);
    const int64_t to = std::min<int64_t>(int64_t(startA) + extentA, int64_t(startB) + extentB);
    // Clamped at 0 for sides that touch or lie apart: mostOverlapped multiplies two of these, and
    // two negative gaps would give a positive area.
    return to > from ? to - from : 0;
}

}  // namespace

ScreenArea sharedArea(const ScreenArea &a, const ScreenArea &b)
{
    const int64_t width = sharedLength(a.x, a.width, b.x, b.width);
    const int64_t height = sharedLength(a.y, a.height, b.y, b.height);
    if (width == 0 || height == 0)
        return {a.x, a.y, 0, 0};
    // Fits an int again, as the shared length is never longer than either side.
    return {std::max(a.x, b.x), std::max(a.y, b.y), int(width), int(height)};
}

namespace {

// Whether the ranges [aFrom, aTo) and [bFrom, bTo) share a pixel.
bool rangesMeet(int64_t aFrom, int64_t aTo, int64_t bFrom, int64_t bTo)
{
    // Strict, so ranges that only touch do not meet, nor does an empty range meet anything.
    return std::max(aFrom, bFrom) < std::min(aTo, bTo);
}

}  // namespace

ScreenArea areaBesideStrut(const ScreenArea &area, const Strut &strut, int screenWidth,
                           int screenHeight)
{
    // In 64 bits: a client can set any values, and each edge is a sum.
    const int64_t areaLeft = area.x;
    const int64_t areaTop = area.y;
    const int64_t areaRight = areaLeft + area.width;
    const int64_t areaBottom = areaTop + area.height;
    // The tests below use the area's original edges, not these, so the order in which the four
    // sides are applied does not matter.
    int64_t left = areaLeft;
    int64_t top = areaTop;
    int64_t right = areaRight;
    int64_t bottom = areaBottom;
    // Each side keeps a band from its edge of the screen, over its range
    // (first to last pixel, inclusive) along that edge.
    if (strut.left > 0 && rangesMeet(0, strut.left, areaLeft, areaRight) &&
        rangesMeet(strut.leftStartY, int64_t(strut.leftEndY) + 1, areaTop, areaBottom))
        left = std::max<int64_t>(left, strut.left);
    // Measured from the screen's right edge, not the area's: on a 3840 wide screen a strut of 40
    // covers 3800 to 3839, cutting a monitor at 1920 to a width of 1880 and missing one that ends
    // at 1920.
    if (strut.right > 0 &&
        rangesMeet(int64_t(screenWidth) - strut.right, screenWidth, areaLeft, areaRight) &&
        rangesMeet(strut.rightStartY, int64_t(strut.rightEndY) + 1, areaTop, areaBottom))
        right = std::min<int64_t>(right, int64_t(screenWidth) - strut.right);
    if (strut.top > 0 && rangesMeet(0, strut.top, areaTop, areaBottom) &&
        rangesMeet(strut.topStartX, int64_t(strut.topEndX) + 1, areaLeft, areaRight))
        top = std::max<int64_t>(top, strut.top);
    if (strut.bottom > 0 &&
        rangesMeet(int64_t(screenHeight) - strut.bottom, screenHeight, areaTop, areaBottom) &&
        rangesMeet(strut.bottomStartX, int64_t(strut.bottomEndX) + 1, areaLeft, areaRight))
        bottom = std::min<int64_t>(bottom, int64_t(screenHeight) - strut.bottom);
    if (right <= left || bottom <= top)
        return {area.x, area.y, 0, 0};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

ScreenArea screenBesideStruts(const Strut *struts, int count, int screenWidth, int screenHeight)
{
    // Starting from the whole screen means no struts, or struts of 0, take nothing away.
    int64_t left = 0, top = 0, right = screenWidth, bottom = screenHeight;
    for (int i = 0; i < count; ++i) {
        left = std::max<int64_t>(left, struts[i].left);
        top = std::max<int64_t>(top, struts[i].top);
        right = std::min<int64_t>(right, int64_t(screenWidth) - struts[i].right);
        bottom = std::min<int64_t>(bottom, int64_t(screenHeight) - struts[i].bottom);
    }
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

ScreenArea areaBesideUnexplained(const ScreenArea &area, const ScreenArea &published,
                                 const ScreenArea &explained)
{
    // In 64 bits: each edge is a sum of values a client may set.
    const auto farEdge = [](int start, int extent) { return int64_t(start) + extent; };
    int64_t left = area.x, top = area.y;
    int64_t right = farEdge(area.x, area.width), bottom = farEdge(area.y, area.height);
    if (published.x > explained.x)
        left = std::max<int64_t>(left, published.x);
    if (published.y > explained.y)
        top = std::max<int64_t>(top, published.y);
    // Far edges are compared, not widths: published 30 + 1890 against explained 0 + 1920 both end
    // at 1920, so a panel on the left does not cut the right side too.
    if (farEdge(published.x, published.width) < farEdge(explained.x, explained.width))
        right = std::min(right, farEdge(published.x, published.width));
    if (farEdge(published.y, published.height) < farEdge(explained.y, explained.height))
        bottom = std::min(bottom, farEdge(published.y, published.height));
    if (right <= left || bottom <= top)
        return {area.x, area.y, 0, 0};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

int mostOverlapped(const ScreenArea *areas, int count, const ScreenArea &window)
{
    int best = 0;
    int64_t bestOverlap = 0;
    for (int i = 0; i < count; ++i) {
        const ScreenArea &a = areas[i];
        const int64_t overlap = sharedLength(a.x, a.width, window.x, window.width) *
                                sharedLength(a.y, a.height, window.y, window.height);
        // Strictly greater, so the earlier of two equal overlaps wins.
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    return best;
}
