// State shared by the viewer's start-up and its GLUT callbacks.
#ifndef RAVELINTH_VIEWER_H
#define RAVELINTH_VIEWER_H

#include "bitmap_image.h"

#include <cstdint>

struct ViewerState {
    bool fullScreen;  // true while running in GLUT game mode
    int32_t rasterX;  // the picture's lower-left corner, in projection units
    int32_t rasterY;
};

extern ViewerState viewer;
extern BitmapImage image;

void initViewer();
void noteDisplayArgument(int argc, char **argv);
void chooseScreenMode();
void reshapeView(int w, int h);
void drawImage();
void handleKey(unsigned char key, int x, int y);
[[noreturn]] void quitViewer();

// Where a picture of the given extent starts when centred in surface,
// never below 0 (a larger picture is cut at the far edge instead).
int32_t centredStart(int surface, int extent);

// The same in height for a surface of which only the top visible rows are
// on the display (game mode on a desktop larger than the mode).
int32_t centredStartFromTop(int surface, int visible, int extent);

#endif
