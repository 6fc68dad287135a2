// Tells the desktop whose the drawing surface is: its class, title, process
// and icon, which GLUT does not set.
#ifndef RAVELINTH_WINDOW_IDENTITY_H
#define RAVELINTH_WINDOW_IDENTITY_H

// Describes the surface of the current GL context, once it exists (the
// window or game mode's); title is the window's.
void describeSurface(const char *title);

#endif
