// The program's icon for the window manager: the sizes the build renders,
// each as width, height and then width x height ARGB pixels, top row first,
// in the layout of _NET_WM_ICON (unsigned long: Xlib's 32-bit format).
#ifndef RAVELINTH_WINDOW_ICON_H
#define RAVELINTH_WINDOW_ICON_H

extern const unsigned long windowIcon[];
extern const int windowIconLength;

#endif
