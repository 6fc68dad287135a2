// The GL surfaces GLUT makes, as the desktop sees them: whose they are, and
// where the picture window goes.
#ifndef RAVELINTH_SURFACE_H
#define RAVELINTH_SURFACE_H

#include "placement.h"

// Every surface GLUT shows from now on from the calling thread (the picture
// window, game mode's) tells the desktop whose it is before it is first
// shown: its class, title, process and icon, which GLUT does not set.
void nameSurfaces(const char *title);

// The next surface GLUT makes from the naming thread is made but not shown
// until showHeldSurface, which does nothing where none is held. From
// holdSurfaceMap to heldSurfaceMade no other thread of ours closes an X
// connection (lockXCloses): the question may be answered meanwhile.
void holdSurfaceMap();
void heldSurfaceMade();
void showHeldSurface();
// The held surface is about to go without being shown.
void forgetHeldSurface();

// Asks the window manager, while the question is up, for the frame it will
// put around the picture window, so that placeNewWindow finds the answer
// without waiting for it. displayName as below.
void askForSurfaceFrame(const char *displayName);

// Where a new picture window goes, worked out before GLUT makes it: on the
// monitor holding the pointer, where the user is looking, GLUT's first
// corner taken from that monitor's corner, and with its frame inside the
// monitor's work area, moved back no more than needed. It takes the
// picture's size where one may be asked (fittedWindowSize), else first's
// size, cut to that room. displayName is GLUT's display (null: DISPLAY's).
WindowPlace placeNewWindow(const char *displayName, int pictureWidth, int pictureHeight,
                           const WindowPlace &first);

// Where the pointer is now on another monitor than the one the current
// surface, still held, was placed on: the surface placed there as
// placeNewWindow would, its place in place, and true.
bool replaceHeldSurface(int pictureWidth, int pictureHeight, const WindowPlace &first,
                        WindowPlace *place);

// Fits the current window to a picture that arrived after it was shown, in
// the work area of the monitor it lies on the most, and tells the window
// manager that size.
void fitSurfaceWindow(int pictureWidth, int pictureHeight);

// True where the window manager now tells a frame around the current window
// other than the one its place was last worked out with: one that did not
// tell it before the map.
bool surfaceFrameChanged();

// Makes, while the question is up, the GL context the first surface will
// draw with, current on a window never shown, and draws once with it
// (warmDrawing), so that the picture's first frame compiles nothing; GLUT's
// next surface then takes it. Where it cannot, the surface makes its own.
void warmSurfaceContext();

#endif
