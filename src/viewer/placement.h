// Where the picture goes: the window fitted to it, the projection, and the
// raster start that centres it. Pure arithmetic; the GL and GLUT calls stay
// in the callbacks.
#ifndef RAVELINTH_PLACEMENT_H
#define RAVELINTH_PLACEMENT_H

#include "screen_area.h"

#include <cstdint>

// The window size to ask for a picture, or false when none may be asked:
// X ends the process on a size of 0 (BadValue) and the X/GL stack aborts on
// sizes far beyond the screen, so the request stays within both. A screen
// size of 0 or less means unknown and does not clamp.
bool fittedWindowSize(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight,
                      int *width, int *height);

// Where a window for a picture goes in a work area, its frame around it:
// the window takes the picture's size, cut to what the area leaves inside
// the frame, and the frame's outer corner goes to (x, y), moved back inside
// the area no more than needed (so its bottom edge, where the picture is
// anchored, is on the area). x and y are the frame's, which is where X
// places a window of the default gravity; width and height the window's
// own. False where no size may be asked, as with fittedWindowSize.
struct WindowPlace {
    int x, y, width, height;
};
bool placeWindow(int pictureWidth, int pictureHeight, const ScreenArea &workArea,
                 const FrameExtents &frame, int x, int y, WindowPlace *place);

// Where a window side of extent pixels at start goes to lie within an area's
// side: moved back no more than needed, and never before the area's start
// (a window larger than the area keeps its start there).
int keptInside(int start, int extent, int areaStart, int areaExtent);

// The right (or top) edge of the orthographic projection for a surface side
// of size pixels: size - 1, not size, so that one unit is a little more than
// a pixel and a raster start x lands at x * size / (size - 1). The
// pixel-exact display tests hold the picture to exactly that place. A side
// of 1 pixel would make both edges 0, which GL refuses: 1 maps that one
// column onto the surface's one column.
double projectionEdge(int size);

// Where a picture of the given extent starts when centred in surface,
// never below 0 (a larger picture is cut at the far edge instead). Each half
// is truncated on its own: a 101-pixel picture in 350 starts at 125, not 124.
int32_t centredStart(int surface, int extent);

// The part of a surface that the display shows, in GL's window coordinates
// (from the bottom left): in a window the whole surface; in game mode on a
// desktop larger than the mode, only the mode's size from the top-left
// corner. The picture is centred in it as in a surface of its own size, so
// that it lands on the same pixels of what is shown whatever lies beyond.
struct ShownPart {
    int x, y, width, height;
};
ShownPart shownPart(int surfaceWidth, int surfaceHeight, int visibleWidth, int visibleHeight);

#endif
