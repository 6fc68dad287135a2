// On Windows the surface makes its own context when GLUT makes it.
#include "surface.h"

void warmSurfaceContext() {}
