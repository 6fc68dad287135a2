// Rectangles of the X screen and what window managers keep of them: pure
// arithmetic, below the desktop services that read them from X and the
// viewer that places its window in them.
#ifndef RAVELINTH_SCREEN_AREA_H
#define RAVELINTH_SCREEN_AREA_H

// A rectangle of the X screen in its pixels: a monitor, or a window.
struct ScreenArea {
    int x, y, width, height;
};

// The part two areas share; an empty area (a side of 0) where they share
// none.
ScreenArea sharedArea(const ScreenArea &a, const ScreenArea &b);

// The room a panel or dock keeps for itself along the X screen's edges, as
// _NET_WM_STRUT_PARTIAL gives it: how deep it reaches in from each edge, and
// the first and last pixel it covers along that edge.
struct Strut {
    int left, right, top, bottom;
    int leftStartY, leftEndY, rightStartY, rightEndY;
    int topStartX, topEndX, bottomStartX, bottomEndX;
};

// area less the room strut keeps on a screen of that size: each side of the
// strut that overlaps area cuts it back to the strut's inner edge; a side
// that misses area (the panel of another monitor) leaves it alone. Can be
// empty, for a strut that covers area.
ScreenArea areaBesideStrut(const ScreenArea &area, const Strut &strut, int screenWidth,
                           int screenHeight);

// The screen less the deepest room the struts keep on each of its sides: the
// one work area for the whole screen that a window manager knowing only
// these struts publishes (_NET_WORKAREA).
ScreenArea screenBesideStruts(const Strut *struts, int count, int screenWidth, int screenHeight);

// area less what published, a window manager's one work area for the whole
// screen, keeps on a side beyond what the struts explain (explained, as
// screenBesideStruts gives it): the room of a panel that tells no strut,
// such as a window manager's own toolbar. A side the struts explain is left
// alone, so that a panel on one monitor does not shrink another.
ScreenArea areaBesideUnexplained(const ScreenArea &area, const ScreenArea &published,
                                 const ScreenArea &explained);

// What a window manager puts around a window, in pixels on each side, in
// _NET_FRAME_EXTENTS' order; all 0 without one.
struct FrameExtents {
    int left, right, top, bottom;
};

// Which of count areas (at least one) window overlaps the most: the monitor
// a window shows on, or with a 1 x 1 window the one holding a point. Where
// it overlaps none, the first.
int mostOverlapped(const ScreenArea *areas, int count, const ScreenArea &window);

#endif
