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

    const bool full = viewer.fullScreen;
    const int surfaceHeight = glutGet(full ? GLUT_SCREEN_HEIGHT : GLUT_WINDOW_HEIGHT);
    viewer.rasterY = centredStart(surfaceHeight, image.height);
    const int surfaceWidth = glutGet(full ? GLUT_SCREEN_WIDTH : GLUT_WINDOW_WIDTH);
    viewer.rasterX = centredStart(surfaceWidth, image.width);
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
