// On Windows the fit keeps to the whole screen, as GLUT reports it, and the
// window takes its icon from the program's resources and its class from GLUT.
#include "surface.h"

#include <GL/freeglut.h>

ScreenArea surfaceMonitor()
{
    return {0, 0, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)};
}

void keepSurfaceOn(const ScreenArea &, int, int) {}

void describeSurface(const char *) {}
