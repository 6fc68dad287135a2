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
};

extern ViewerState viewer;
// Zero until the load's result arrives in the main loop; only the main
// thread reads or writes it.
extern BitmapImage image;

// Start-up (main.cpp): the ordinary window, created at the picture's size
// once it has arrived and set up, for a game mode that is taken away.
void openViewerWindow();

// The screen-mode choice (screen_mode.cpp), in this order; displayName is
// GLUT's -display argument, or null for DISPLAY. chooseScreenMode sets
// fullScreen where it may start, and enterFullScreen clears it again where
// it cannot after all.
void startScreenModeQuestion(const char *displayName);
void chooseScreenMode();
void enterFullScreen(const char *displayName);
// Game mode left for good, the desktop's mode and focus back.
void leaveFullScreen();

// The GLUT callbacks (draw.cpp, keyboard.cpp).
void reshapeView(int w, int h);
void drawImage();
void handleKey(unsigned char key, int x, int y);
// Centres the picture on the surface as it now is and asks for a frame:
// for a picture that arrives after the first reshape.
void placePicture();

#endif
