// State shared by the viewer's start-up and its GLUT callbacks, and the
// callbacks main registers.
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

void reshapeView(int w, int h);
void drawImage();
void handleKey(unsigned char key, int x, int y);

#endif
