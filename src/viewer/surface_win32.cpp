// On Windows the fit keeps to the whole screen, as GLUT reports it, the
// window opens where GLUT puts it, and it takes its icon from the program's
// resources and its class from GLUT.
#include "surface.h"

#include <GL/freeglut.h>

void nameSurfaces(const char *) {}

// Windows' own frame is counted when GLUT makes the window.
void askForSurfaceFrame(const char *) {}

bool surfaceFrameChanged()
{
    return false;
}

WindowPlace placeNewWindow(const char *, int pictureWidth, int pictureHeight,
                           const WindowPlace &first)
{
    WindowPlace place = first;
    int width = 0;
    int height = 0;
    if (fittedWindowSize(pictureWidth, pictureHeight, glutGet(GLUT_SCREEN_WIDTH),
                         glutGet(GLUT_SCREEN_HEIGHT), &width, &height)) {
        place.width = width;
        place.height = height;
    }
    return place;
}

void fitSurfaceWindow(int pictureWidth, int pictureHeight)
{
    int width = 0;
    int height = 0;
    if (fittedWindowSize(pictureWidth, pictureHeight, glutGet(GLUT_SCREEN_WIDTH),
                         glutGet(GLUT_SCREEN_HEIGHT), &width, &height))
        glutReshapeWindow(width, height);
}

// Start-up there answers the question before the window is made (see
// background_win32.cpp): no surface is ever held.
void holdSurfaceMap() {}

void heldSurfaceMade() {}

void showHeldSurface() {}

void forgetHeldSurface() {}

bool replaceHeldSurface(int, int, const WindowPlace &, WindowPlace *)
{
    return false;
}
