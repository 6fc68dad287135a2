// The viewer's state, shared by start-up and the GLUT callbacks, and the
// functions they call across files.
#ifndef RAVELINTH_VIEWER_H
#define RAVELINTH_VIEWER_H

#include "bitmap_image.h"

#include <cstdint>

struct ViewerState {
    bool fullScreen;      // true while running in GLUT game mode
    bool pictureArrived;  // the load has ended and image holds its result
    int32_t rasterX;      // the picture's lower-left corner, in projection units
    int32_t rasterY;
    int surfaceWidth;  // the surface's size at the last reshape; 0 before the first
    int surfaceHeight;
    int madeWidth;        // the size GLUT made the surface at, which its GL buffers
    int madeHeight;       // keep until its first swap (see drawImage)
    bool surfaceSwapped;  // the surface has shown a frame
    bool framePrepared;   // the back buffer holds the first frame, drawn before the map
};

extern ViewerState viewer;
// Zero until the load's result is taken: before the window is made where
// the load has ended by then, else in the main loop. Only the main thread
// reads or writes it.
extern BitmapImage image;

// The surfaces (picture_window.cpp): every surface named for the desktop
// before it is shown, and the window manager asked for the picture window's
// frame; the picture window made, at the picture's size where
// it has arrived, on the monitor the user is looking at; the current
// surface's GL state and callbacks, which a new surface (the window that
// replaces a lost game mode) needs again; the window fitted to a picture
// that arrives after it. displayName is GLUT's -display argument, or null
// for DISPLAY.
void nameViewerSurfaces(const char *displayName);
void openPictureWindow(const char *displayName);
// A new surface of the given size is current: its first frame is drawn at
// the size it has by then (drawImage).
void noteSurfaceMade(int width, int height);
void prepareSurface();
// The picture window made, set up and its first frame drawn while the
// question is up, not shown; then shown at the answer, moved to the monitor
// the pointer is on by then.
void preparePictureWindow(const char *displayName);
void showPreparedWindow();
// After game mode's start: the prepared window dropped, never shown.
void dropPreparedWindow();
void fitPictureWindow();

// Whether the load has ended, with a picture or without, without waiting
// for it (main.cpp).
bool pictureLoadEnded();

// The screen-mode choice (screen_mode.cpp), in this order; displayName is
// GLUT's -display argument, or null for DISPLAY. chooseScreenMode sets
// fullScreen where it may start, and enterFullScreen clears it again where
// it cannot after all.
void startScreenModeQuestion(const char *displayName);
// Returns once the question is mapped (or cannot be), or after a while.
void waitForQuestionShown();
void chooseScreenMode();
// Whether the question has been answered, without waiting for it.
bool screenModeAnswered();
// Returns once the question is answered or the background work task has
// ended, whichever comes first.
void waitForAnswerOr(int task);
void enterFullScreen(const char *displayName);
// Game mode left for good, the desktop's mode and focus back.
void leaveFullScreen();

// The GLUT callbacks (draw.cpp, keyboard.cpp).
void reshapeView(int w, int h);
void drawImage();
// The frame drawImage shows, drawn into the back buffer without the swap.
void drawFrame();
void handleKey(unsigned char key, int x, int y);
// Centres the picture on the surface as it now is and asks for a frame:
// for a picture that arrives after the first reshape.
void placePicture();
// Draws one kind of band drawImage hands over, of those not in drawn (a
// bit for each), on whatever surface is current, so that its code is
// compiled before the first frame: the most common first. Returns drawn
// with that kind's bit; drawn itself once all are drawn.
unsigned warmDrawing(unsigned drawn);

#endif
