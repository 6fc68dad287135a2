// The reshape and display callbacks: the picture unscaled, centred, redrawn whole.
#include "viewer.h"

#include <GL/freeglut.h>

void reshapeView(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, double(w) - 1.0, 0.0, double(h) - 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    if (!viewer.fullScreen) {
        viewer.rasterY = centredStart(glutGet(GLUT_WINDOW_HEIGHT), image.height);
        viewer.rasterX = centredStart(glutGet(GLUT_WINDOW_WIDTH), image.width);
        return;
    }
    // The display shows the mode's size from the surface's top-left corner,
    // which may be smaller than the desktop-sized surface GLUT reshapes to.
    const int surfaceHeight = glutGet(GLUT_WINDOW_HEIGHT);
    viewer.rasterY =
        centredStartFromTop(surfaceHeight, glutGameModeGet(GLUT_GAME_MODE_HEIGHT), image.height);
    viewer.rasterX = centredStart(glutGameModeGet(GLUT_GAME_MODE_WIDTH), image.width);
}

void drawImage()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos2i(viewer.rasterX, viewer.rasterY);
    glDrawPixels(image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels);
    glFlush();
    glutSwapBuffers();
}
