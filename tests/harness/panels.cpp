/*
 * Puts dock windows beside the viewer for window-manager tests and reads back what the manager and
 * the screen made of them. A dock gets its type, strut and size hints before it is mapped, so that
 * a manager handling the map request already finds them. The check that the manager's loop runs
 * sends requests from an unmapped probe window and polls with the same property reader the tests
 * can call. No state is kept between calls.
 */
#include "panels.h"

#include "x_harness.h"

#include <X11/Xutil.h>

Window showPanel(Display *display, const Rect &monitor, Side side, int depth, int along, int length,
                 unsigned long colour)
{
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    Rect place{};
    // left, right, top, bottom, then each side's first and last pixel.
    long strut[12] = {};
    switch (side) {
    case Side::Left:
        place = {monitor.x, monitor.y + along, depth, length};
        // Measured from the screen's left edge, not the monitor's: a 40-pixel dock on a monitor
        // starting at x 800 reserves 840. On the right likewise, a dock at x 760 of a 1600-pixel
        // screen reserves 840.
        strut[0] = monitor.x + depth;
        strut[4] = place.y;
        strut[5] = place.y + length - 1;
        break;
    case Side::Right:
        place = {monitor.x + monitor.width - depth, monitor.y + along, depth, length};
        strut[1] = screenWidth - place.x;
        strut[6] = place.y;
        strut[7] = place.y + length - 1;
        break;
    case Side::Top:
        place = {monitor.x + along, monitor.y, length, depth};
        strut[2] = monitor.y + depth;
        strut[8] = place.x;
        strut[9] = place.x + length - 1;
        break;
    case Side::Bottom:
        place = {monitor.x + along, monitor.y + monitor.height - depth, length, depth};
        strut[3] = screenHeight - place.y;
        strut[10] = place.x;
        strut[11] = place.x + length - 1;
        break;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = colour;
    const Window panel =
        XCreateWindow(display, DefaultRootWindow(display), place.x, place.y, unsigned(place.width),
                      unsigned(place.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel, &attributes);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&dock), 1);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so strut must
    // stay long.
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(strut), 12);
    // Where it was made: otherwise a window manager places it as it places
    // windows.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = place.x;
    hints.y = place.y;
    hints.width = place.width;
    hints.height = place.height;
    XSetWMNormalHints(display, panel, &hints);
    XMapWindow(display, panel);
    XSync(display, False);
    return panel;
}

bool waitForManagerLoop(Display *display)
{
    const Window probe =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // Counts polls, not requests: a request goes out on polls 0, 10, 20 and so on, while each poll
    // looks for the answer.
    int sent = 0;
    const bool answered = waitUntil(10000, [&] {
        // Again every 200 ms: one sent too early is lost.
        if (sent++ % 10 == 0) {
            XSendEvent(display, DefaultRootWindow(display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &request);
            XSync(display, False);
        }
        return cardinals(display, probe, "_NET_FRAME_EXTENTS").size() == 4;
    });
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

std::vector<long> cardinals(Display *display, Window window, const char *name, Atom type)
{
    Atom actual;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    std::vector<long> values;
    // Reads at most 64 items. An absent property has format 0 and one of another type yields no
    // items, so both give an empty vector.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type,
                           &actual, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const long *items = reinterpret_cast<long *>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

uint32_t screenPixel(Display *display, int x, int y)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    // Cannot be mistaken for a colour, since a pixel that was read is masked to 24 bits.
    if (!image)
        return 0xffffffff;
    const uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}
