// The reshape and display callbacks: the picture unscaled, centred, redrawn whole.
#include "placement.h"
#include "viewer.h"

#include <GL/freeglut.h>

void reshapeView(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // w - 1 by h - 1 units, not w by h: see projectionEdge.
    glOrtho(0.0, projectionEdge(w), 0.0, projectionEdge(h), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // In game mode GLUT reshapes to a surface as large as the desktop, of
    // which the display shows only the mode's size from the top-left corner;
    // the picture is centred in that part. In a window w and h are all shown.
    int visibleWidth = w;
    int visibleHeight = h;
    if (viewer.fullScreen) {
        visibleWidth = glutGameModeGet(GLUT_GAME_MODE_WIDTH);
        visibleHeight = glutGameModeGet(GLUT_GAME_MODE_HEIGHT);
    }
    const RasterStart start =
        centredRaster(w, h, visibleWidth, visibleHeight, image.width, image.height);
    viewer.rasterX = start.x;
    viewer.rasterY = start.y;
}

void drawImage()
{
    // The surface has a depth buffer (GLUT_DEPTH at start-up); it is cleared
    // with the colour so that the frame never starts from stale contents.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Rows start on 4-byte boundaries, as the BMP stride pads them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos2i(viewer.rasterX, viewer.rasterY);
    // After a failed load format is 0: GL refuses the call and the surface
    // stays black, which is what a failed load shows.
    glDrawPixels(image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels);
    // Flushed before the swap so that drivers which swap without flushing
    // still show the whole frame.
    glFlush();
    glutSwapBuffers();
}
