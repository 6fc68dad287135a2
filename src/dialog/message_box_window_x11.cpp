// The message box's connection and window: what it opens at the start, its
// identity, and where it is placed.
#include "message_box_x11.h"
#include "monitor_x11.h"
#include "window_identity_x11.h"
#include "work_area_x11.h"

#include <cairo-xlib.h>

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <iterator>

namespace {

// The atoms of the box and of its window's identity.
const char *const atomNames[] = {
    "WM_PROTOCOLS",  "WM_DELETE_WINDOW",    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_NAME",  "UTF8_STRING",         "_NET_WM_PID",         "_NET_WM_ICON",
    "_NET_WORKAREA", "_NET_CURRENT_DESKTOP"};

// The density X programs use where Xft.dpi does not say, and the highest
// taken from it: beyond, the box could fit no screen.
const double defaultDpi = 96;
const double maxDpi = 960;

// The screen's density as X programs read it: the Xft.dpi resource, else 96.
double screenDpi(Display *display)
{
    const char *resources = XResourceManagerString(display);
    if (!resources)
        return defaultDpi;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    double dpi = defaultDpi;
    char *type = nullptr;
    XrmValue value;
    if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        const double given = strtod(value.addr, nullptr);
        if (given > 0 && given <= maxDpi)
            dpi = given;
    }
    if (database)
        XrmDestroyDatabase(database);
    return dpi;
}

void setAtomProperty(MessageBox *box, const char *property, const char *value)
{
    const Atom atom = XInternAtom(box->display, value, False);
    XChangeProperty(box->display, box->window, XInternAtom(box->display, property, False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char *>(&atom), 1);
}

}  // namespace

// Opens the connection and what needs no font, in the work area of the
// monitor the user is looking at, as every window of ours takes it.
bool openBox(MessageBox *box, const char *displayName)
{
    box->display = XOpenDisplay(displayName);
    if (!box->display)
        return false;
    // Every atom the box names, in one round trip: Xlib keeps them for the
    // calls that name them one by one.
    Atom atoms[std::size(atomNames)];
    XInternAtoms(box->display, const_cast<char **>(atomNames), int(std::size(atomNames)), False,
                 atoms);
    box->area = workArea(box->display, pointerMonitor(box->display));
    box->density = screenDpi(box->display) / defaultDpi;
    fitBox(box);
    return allocateColours(box);
}

// The window with everything it carries but its size, made while
// fontconfig reads its configuration.
void createBoxWindow(MessageBox *box)
{
    Display *d = box->display;
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes;
    attributes.background_pixel = box->colours[colourBackground];
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                            StructureNotifyMask | PropertyChangeMask;
    box->window =
        XCreateWindow(d, RootWindow(d, screen), box->area.x, box->area.y, 1, 1, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    describeWindow(d, box->window, box->caption);
    setAtomProperty(box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    box->protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    box->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, box->window, &box->deleteWindow, 1);
    box->gc = XCreateGC(d, box->window, 0, nullptr);
    // Sized to the window as it is drawn; its font options, the screen's,
    // are what the text is laid out with.
    box->surface = cairo_xlib_surface_create(d, box->window, DefaultVisual(d, screen), 1, 1);
    box->cairo = cairo_create(box->surface);
    box->fontOptions = cairo_font_options_create();
    cairo_surface_get_font_options(box->surface, box->fontOptions);
    box->frameExtents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    // Answered, where the window manager answers, while the font is read.
    askFrameExtents(d, box->window);
}

// Sized and placed by its frame's corner on the work area of the monitor the
// user is looking at, never across a seam (placeOnArea).
void placeBox(MessageBox *box)
{
    Display *d = box->display;
    const BoxRect place = placeOnArea(box->layout, box->area, box->frame);
    const int x = place.x, y = place.y;
    XMoveResizeWindow(d, box->window, x, y, unsigned(place.width), unsigned(place.height));

    // A dialog of fixed size, centred by us.
    XSizeHints *hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PSize | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->width = hints->min_width = hints->max_width = place.width;
        hints->height = hints->min_height = hints->max_height = place.height;
        XSetWMNormalHints(d, box->window, hints);
        XFree(hints);
    }
}

void mapBox(MessageBox *box)
{
    Display *d = box->display;
    placeBox(box);
    XMapRaised(d, box->window);
}
