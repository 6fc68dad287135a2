// The GLUT surface on X: GLUT draws straight on its X window, so the current
// drawable is that window, and the dialog library's monitor lookup and
// identity apply to it as to any other.
#include "monitor_x11.h"
#include "surface.h"
#include "window_identity_x11.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

namespace {

// The surface's place on the screen; false where it cannot be told.
bool surfaceArea(Display *display, Window surface, ScreenArea *area)
{
    XWindowAttributes attributes;
    Window child;
    if (!XGetWindowAttributes(display, surface, &attributes) ||
        !XTranslateCoordinates(display, surface, attributes.root, 0, 0, &area->x, &area->y, &child))
        return false;
    area->width = attributes.width;
    area->height = attributes.height;
    return true;
}

}  // namespace

ScreenArea surfaceMonitor()
{
    Display *display = glXGetCurrentDisplay();
    ScreenArea surface;
    if (!display || !surfaceArea(display, Window(glXGetCurrentDrawable()), &surface))
        return {0, 0, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)};
    return monitorHolding(display, surface);
}

void keepSurfaceOn(const ScreenArea &monitor, int width, int height)
{
    Display *display = glXGetCurrentDisplay();
    const Window surface = Window(glXGetCurrentDrawable());
    ScreenArea now;
    if (!display || !surfaceArea(display, surface, &now))
        return;
    const int x = keptInside(now.x, width, monitor.x, monitor.width);
    const int y = keptInside(now.y, height, monitor.y, monitor.height);
    if (x != now.x || y != now.y)
        glutPositionWindow(x, y);

    // GLUT's hints still give the size it was created with, which a window
    // manager may go back to.
    XSizeHints *hints = XAllocSizeHints();
    if (!hints)
        return;
    long supplied = 0;
    XGetWMNormalHints(display, surface, hints, &supplied);
    hints->flags |= PSize | PPosition;
    hints->x = x;
    hints->y = y;
    hints->width = width;
    hints->height = height;
    XSetWMNormalHints(display, surface, hints);
    XFree(hints);
    XFlush(display);
}

void describeSurface(const char *title)
{
    Display *display = glXGetCurrentDisplay();
    const GLXDrawable surface = glXGetCurrentDrawable();
    if (!display || !surface)
        return;
    describeWindow(display, Window(surface), title);
    XFlush(display);
}
