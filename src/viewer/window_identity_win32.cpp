// On Windows the window takes its icon from the program's resources and its
// class from GLUT; nothing to add here.
#include "window_identity.h"

void describeSurface(const char *) {}
