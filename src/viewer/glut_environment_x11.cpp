#include "glut_environment.h"

void prepareGlutEnvironment()
{
    // DISPLAY names the X server GLUT is to use: nothing to change.
}
