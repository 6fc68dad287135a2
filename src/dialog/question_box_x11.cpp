// The question on X11: a small modal dialog of our own on Xlib, with its own
// connection that is closed again before GLUT opens the drawing surface. It
// is drawn at the screen's density, its text laid out and drawn by Pango on
// cairo and broken into lines that fit the pointer's monitor.
#include "dialog_font_x11.h"
#include "monitor_x11.h"
#include "question_box.h"
#include "valid_utf8.h"
#include "window_identity_x11.h"
#include "work_area_x11.h"
#include "x_errors.h"

#include <cairo-xlib.h>
#include <pthread.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Yes and No in the question; OK alone, in the first place, in the notice.
enum { buttonYes, buttonNo, maxButtons, noButton = -1 };

enum {
    colourBackground,
    colourText,
    colourFace,
    colourFaceHover,
    colourFacePressed,
    colourEdge,
    colourEdgeActive,
    colourIcon,
    colourIconMark,
    colourWarning,
    colourWarningMark,
    colourCount
};

struct Rect {
    int x, y, width, height;
};

// The atoms of the box and of its window's identity.
const char *const atomNames[] = {
    "WM_PROTOCOLS",  "WM_DELETE_WINDOW",    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_NAME",  "UTF8_STRING",         "_NET_WM_PID",         "_NET_WM_ICON",
    "_NET_WORKAREA", "_NET_CURRENT_DESKTOP"};

// The longest text shown, in bytes of UTF-8: a path the system allows and
// the words around it, each character as long as UTF-8 makes one.
const int maxTextBytes = (4096 + 512) * 4;

// Everything the box creates; zero until created, so that shutdown frees
// exactly what exists.
struct QuestionBox {
    Display *display;
    // X errors ignored for the box's life: a window may go under it.
    IgnoredXErrors ignoredErrors;
    double density;         // the screen's density over 96 dpi
    double scale;           // the density, less where the box would not fit its room
    ScreenArea area;        // the work area of the monitor the box is on
    FrameExtents frame;     // the window manager's frame around it, as far as known
    ScreenArea room;        // what the area leaves the box inside that frame
    PangoFontMap *fontMap;  // loaded beside start-up, kept for a layout anew
    DialogFont font;
    unsigned long colours[colourCount];
    int coloursAllocated;
    Window window;
    GC gc;
    cairo_surface_t *surface;  // the window's, which the text is drawn on
    cairo_t *cairo;
    cairo_font_options_t *fontOptions;  // the screen's, which the text is laid out with
    Atom protocols;
    Atom deleteWindow;
    Atom frameExtents;

    const char *caption, *text;
    bool notice;  // one OK button and a warning sign, not a question
    int buttonCount;
    const char *const *labels;

    // The text as valid UTF-8, and laid out in its lines.
    char utf8[maxTextBytes];
    PangoLayout *layout;

    int width, height;
    Rect icon;
    int textX, textTop, textWidth, textHeight;
    Rect buttons[maxButtons];

    int focus;         // the button Enter and Space answer
    int hover;         // under the pointer
    int pressed;       // held down by the mouse
    unsigned keyDown;  // keycode whose release may act
    bool mapped;       // shown: the size it has now is the one it got
    // The input focus before the box took it, given back as the box goes.
    Window focusBefore;
    int revertBefore;
    bool tookFocus;
    bool answered;
    bool yes;
    YesNoHooks hooks;  // the caller's: see question_box.h
    bool toldShown;
    bool escapeAfter;  // ESC typed after Yes, before hooks.yes had the keyboard
};

const char *const questionLabels[] = {"Yes", "No"};
const char *const noticeLabels[] = {"OK"};

// The box's colours, in the order of the names above.
const struct {
    uint8_t red, green, blue;
} colourTable[colourCount] = {
    {0xf0, 0xf0, 0xf0},  // background
    {0x10, 0x10, 0x10},  // text
    {0xe1, 0xe1, 0xe1},  // button face
    {0xe5, 0xf1, 0xfb},  // button face under the pointer
    {0xcc, 0xe4, 0xf7},  // button face held down
    {0xad, 0xad, 0xad},  // button edge
    {0x00, 0x78, 0xd7},  // button edge, focused or under the pointer
    {0x1f, 0x5f, 0xc0},  // question icon
    {0xff, 0xff, 0xff},  // question mark
    {0xf5, 0xb8, 0x00},  // warning sign
    {0x10, 0x10, 0x10},  // exclamation mark
};

// Layout, in pixels at 96 dpi; every length is scaled with the screen's
// density.
const int fontPixels = 14;          // the text's size
const int margin = 16;              // around everything
const int iconSide = 32;            // the round question icon
const int iconToText = 14;          // from the icon to the question
const int textRightSlack = 8;       // beyond the question's end
const int minButtonWidth = 80;      // a button, however short its label
const int buttonLabelPadding = 36;  // beside a longer label, both sides together
const int buttonTextPadding = 12;   // above and below a label, together
const int buttonGap = 10;           // between two buttons
const int iconToButtons = 20;       // from the icon's bottom to the buttons
const int bottomMargin = 14;        // below the buttons
// The widest the text runs before it is broken into lines, for reading.
const int maxTextWidth = 720;
// What must fit on the monitor's work area; the box is drawn smaller than
// the density asks where this would not fit.
const int smallestBoxWidth = 360;
const int smallestBoxHeight = 180;
// Beside the title, what a window manager's title bar spends on its buttons
// and edges (openbox: some 100 px); the box is made that much wider than its
// title so that the title bar shows the whole title.
const int titleBarSlack = 120;

// The density X programs use where Xft.dpi does not say, and the highest
// taken from it: beyond, the box could fit no screen.
const double defaultDpi = 96;
const double maxDpi = 960;

// On a visual of 8 bits per channel a colour's pixel is its channels
// themselves, which XAllocColor would give after a round trip each.
bool directColours(QuestionBox *box)
{
    const Visual *visual = DefaultVisual(box->display, DefaultScreen(box->display));
    if (visual->c_class != TrueColor || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return false;
    for (int i = 0; i < colourCount; ++i)
        box->colours[i] = static_cast<unsigned long>(colourTable[i].red) << 16 |
                          static_cast<unsigned long>(colourTable[i].green) << 8 |
                          colourTable[i].blue;
    return true;
}

bool allocateColours(QuestionBox *box)
{
    if (directColours(box))
        return true;
    const Colormap map = DefaultColormap(box->display, DefaultScreen(box->display));
    for (int i = 0; i < colourCount; ++i) {
        XColor c;
        // 8-bit channels to X's 16-bit ones: 0xff becomes 0xffff.
        c.red = uint16_t(colourTable[i].red * 257);
        c.green = uint16_t(colourTable[i].green * 257);
        c.blue = uint16_t(colourTable[i].blue * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        if (!XAllocColor(box->display, map, &c))
            return false;
        box->colours[i] = c.pixel;
        box->coloursAllocated = i + 1;
    }
    return true;
}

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

int scaled(const QuestionBox *box, int pixels)
{
    return int(std::lround(pixels * box->scale));
}

// The room the area leaves inside the frame, and the scale: the density's,
// less where the smallest box would not fit in that room.
void fitScale(QuestionBox *box)
{
    const FrameExtents &f = box->frame;
    box->room = {box->area.x + f.left, box->area.y + f.top,
                 std::max(1, box->area.width - f.left - f.right),
                 std::max(1, box->area.height - f.top - f.bottom)};
    box->scale = std::min({box->density, double(box->room.width) / smallestBoxWidth,
                           double(box->room.height) / smallestBoxHeight});
}

// Opens the connection and what needs no font, in the work area of the
// monitor the user is looking at, as every window of ours takes it.
bool openBox(QuestionBox *box, const char *displayName)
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
    fitScale(box);
    return allocateColours(box);
}

// A label or the title on one line: its size.
void labelSize(const QuestionBox *box, const char *text, int *width, int *height)
{
    PangoLayout *layout = layoutText(&box->font, text, 0, 0);
    layoutSize(layout, width, height);
    g_object_unref(layout);
}

void layoutBox(QuestionBox *box)
{
    const int lineHeight = box->font.lineHeight;
    const int side = scaled(box, iconSide), edge = scaled(box, margin);
    const int gap = scaled(box, buttonGap);
    box->icon = {edge, edge, side, side};
    box->textX = box->icon.x + box->icon.width + scaled(box, iconToText);

    int buttonWidth = scaled(box, minButtonWidth), labelHeight = lineHeight;
    for (int i = 0; i < box->buttonCount; ++i) {
        int width, height;
        labelSize(box, box->labels[i], &width, &height);
        buttonWidth = std::max(buttonWidth, width + scaled(box, buttonLabelPadding));
        labelHeight = std::max(labelHeight, height);
    }
    const int buttonHeight = labelHeight + scaled(box, buttonTextPadding);

    // The text is broken to what the work area leaves beside the icon, and
    // to as many lines as it leaves above the buttons: the reason comes
    // before the name, so that a name too long is what the ellipsis cuts.
    const int textSlack = edge + scaled(box, textRightSlack);
    const int wrapWidth =
        std::max(1, std::min(scaled(box, maxTextWidth), box->room.width - box->textX - textSlack));
    const int besideText =
        box->icon.y + scaled(box, iconToButtons) + buttonHeight + scaled(box, bottomMargin);
    const int textRoom = std::max(lineHeight, box->room.height - besideText);
    if (box->layout)
        g_object_unref(box->layout);
    box->layout = layoutText(&box->font, box->utf8, wrapWidth, textRoom);
    layoutSize(box->layout, &box->textWidth, &box->textHeight);
    const int widest = box->textWidth;

    // The lines centred on the icon, or below its top where they are taller.
    const int block = std::max(lineHeight, box->textHeight);
    box->textTop = box->icon.y + std::max(0, (box->icon.height - block) / 2);
    const int textBottom = std::max(box->icon.y + box->icon.height, box->textTop + block);

    const int textRight = box->textX + widest + textSlack;
    const int buttonsRight = edge + box->buttonCount * (buttonWidth + gap) - gap + edge;
    // The title bar shows as much of the title as the work area allows.
    int captionWidth, captionHeight;
    labelSize(box, box->caption, &captionWidth, &captionHeight);
    const int titleRight = std::min(captionWidth + scaled(box, titleBarSlack), box->room.width);
    box->width = std::max(textRight, std::max(buttonsRight, titleRight));
    const int buttonY = textBottom + scaled(box, iconToButtons);
    box->height = buttonY + buttonHeight + scaled(box, bottomMargin);

    // Right-aligned, the last button at the right edge.
    int x = box->width - edge - box->buttonCount * (buttonWidth + gap) + gap;
    for (int i = 0; i < box->buttonCount; ++i, x += buttonWidth + gap)
        box->buttons[i] = {x, buttonY, buttonWidth, buttonHeight};
    box->focus = buttonYes;  // the default: Yes in the question, OK in the notice
    box->hover = noButton;
    box->pressed = noButton;
}

void setAtomProperty(QuestionBox *box, const char *property, const char *value)
{
    const Atom atom = XInternAtom(box->display, value, False);
    XChangeProperty(box->display, box->window, XInternAtom(box->display, property, False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char *>(&atom), 1);
}

// The window with everything it carries but its size, made while
// fontconfig reads its configuration.
void createWindow(QuestionBox *box)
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

// Sized and placed by its frame's corner, which is where X puts a window of
// the default gravity: the frame centred on the work area of the monitor the
// user is looking at, never across a seam, and inside it where the area is
// larger than the framed box.
void placeBox(QuestionBox *box)
{
    Display *d = box->display;
    const ScreenArea &area = box->area;
    const int outerWidth = box->width + box->frame.left + box->frame.right;
    const int outerHeight = box->height + box->frame.top + box->frame.bottom;
    const int x = area.x + std::max(0, (area.width - outerWidth) / 2);
    const int y = area.y + std::max(0, (area.height - outerHeight) / 2);
    XMoveResizeWindow(d, box->window, x, y, unsigned(box->width), unsigned(box->height));

    // A dialog of fixed size, centred by us.
    XSizeHints *hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PSize | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->width = hints->min_width = hints->max_width = box->width;
        hints->height = hints->min_height = hints->max_height = box->height;
        XSetWMNormalHints(d, box->window, hints);
        XFree(hints);
    }
}

void mapWindow(QuestionBox *box)
{
    Display *d = box->display;
    placeBox(box);
    XMapRaised(d, box->window);
}

// A warning triangle with its exclamation mark, for the notice.
void drawWarningIcon(QuestionBox *box)
{
    Display *d = box->display;
    const Rect &r = box->icon;
    XPoint corners[3] = {{short(r.x + r.width / 2), short(r.y + 1)},
                         {short(r.x + r.width - 1), short(r.y + r.height - 2)},
                         {short(r.x), short(r.y + r.height - 2)}};
    XSetForeground(d, box->gc, box->colours[colourWarning]);
    XFillPolygon(d, box->window, box->gc, corners, 3, Convex, CoordModeOrigin);
    const int cx = r.x + r.width / 2, stroke = scaled(box, 4);
    XSetForeground(d, box->gc, box->colours[colourWarningMark]);
    XFillRectangle(d, box->window, box->gc, cx - stroke / 2, r.y + r.height / 3, unsigned(stroke),
                   unsigned(r.height / 3));
    XFillRectangle(d, box->window, box->gc, cx - stroke / 2, r.y + r.height * 3 / 4,
                   unsigned(stroke), unsigned(stroke));
}

void drawIcon(QuestionBox *box)
{
    if (box->notice) {
        drawWarningIcon(box);
        return;
    }
    Display *d = box->display;
    const Rect &r = box->icon;
    XSetForeground(d, box->gc, box->colours[colourIcon]);
    XFillArc(d, box->window, box->gc, r.x, r.y, unsigned(r.width), unsigned(r.height), 0, 360 * 64);
    // The question mark: a hook, its stem and the dot, in white; drawn on a
    // 32-pixel icon, scaled with it.
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    const auto at = [box](int pixels) { return scaled(box, pixels); };
    XSetForeground(d, box->gc, box->colours[colourIconMark]);
    XSetLineAttributes(d, box->gc, unsigned(at(3)), LineSolid, CapRound, JoinRound);
    XDrawArc(d, box->window, box->gc, cx - at(6), cy - at(12), unsigned(at(12)), unsigned(at(11)),
             180 * 64, -250 * 64);
    XDrawLine(d, box->window, box->gc, cx, cy - at(1), cx, cy + at(3));
    XFillRectangle(d, box->window, box->gc, cx - at(2), cy + at(7), unsigned(at(4)),
                   unsigned(at(4)));
    XSetLineAttributes(d, box->gc, 1, LineSolid, CapButt, JoinMiter);
}

// Text in the text colour, drawn before the X requests that follow it.
void drawText(QuestionBox *box, PangoLayout *layout, int x, int y)
{
    const auto &colour = colourTable[colourText];
    drawLayout(box->cairo, layout, x, y, colour.red / 255.0, colour.green / 255.0,
               colour.blue / 255.0);
    cairo_surface_flush(box->surface);
}

void drawButton(QuestionBox *box, int which)
{
    Display *d = box->display;
    const Rect &r = box->buttons[which];
    const bool down = box->pressed == which && box->hover == which;
    const int face = down ? colourFacePressed : box->hover == which ? colourFaceHover : colourFace;
    const bool active = down || box->hover == which || box->focus == which;
    XSetForeground(d, box->gc, box->colours[face]);
    XFillRectangle(d, box->window, box->gc, r.x, r.y, unsigned(r.width), unsigned(r.height));
    XSetForeground(d, box->gc, box->colours[active ? colourEdgeActive : colourEdge]);
    XDrawRectangle(d, box->window, box->gc, r.x, r.y, unsigned(r.width - 1),
                   unsigned(r.height - 1));
    if (box->focus == which) {
        XDrawRectangle(d, box->window, box->gc, r.x + 1, r.y + 1, unsigned(r.width - 3),
                       unsigned(r.height - 3));
        // The dotted focus ring inside, as on the platforms users know.
        XSetForeground(d, box->gc, box->colours[colourText]);
        XSetLineAttributes(d, box->gc, 1, LineOnOffDash, CapButt, JoinMiter);
        const int inset = scaled(box, 4);
        XDrawRectangle(d, box->window, box->gc, r.x + inset, r.y + inset,
                       unsigned(r.width - 2 * inset - 1), unsigned(r.height - 2 * inset - 1));
        XSetLineAttributes(d, box->gc, 1, LineSolid, CapButt, JoinMiter);
    }
    PangoLayout *label = layoutText(&box->font, box->labels[which], 0, 0);
    int width, height;
    layoutSize(label, &width, &height);
    const int shift = down ? 1 : 0;
    drawText(box, label, r.x + (r.width - width) / 2 + shift,
             r.y + (r.height - height) / 2 + shift);
    g_object_unref(label);
}

void drawMessage(QuestionBox *box)
{
    // Antialiased text blends with what is under it: it is cleared first,
    // so that a redraw does not darken it.
    XSetForeground(box->display, box->gc, box->colours[colourBackground]);
    XFillRectangle(box->display, box->window, box->gc, box->textX, box->textTop,
                   unsigned(box->width - box->textX), unsigned(std::max(1, box->textHeight)));
    drawText(box, box->layout, box->textX, box->textTop);
}

void drawBox(QuestionBox *box)
{
    cairo_xlib_surface_set_size(box->surface, box->width, box->height);
    drawIcon(box);
    drawMessage(box);
    for (int i = 0; i < box->buttonCount; ++i)
        drawButton(box, i);
}

int buttonAt(const QuestionBox *box, int x, int y)
{
    for (int i = 0; i < box->buttonCount; ++i) {
        const Rect &r = box->buttons[i];
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return i;
    }
    return noButton;
}

void answer(QuestionBox *box, bool yes)
{
    box->answered = true;
    box->yes = yes;
}

// Keys act on their release, and only on a release that ends a press seen
// here: a key still held when the box appeared does not answer it.
void onKeyRelease(QuestionBox *box, XKeyEvent *event)
{
    if (event->keycode != box->keyDown)
        return;
    box->keyDown = 0;
    const KeySym key = XLookupKeysym(event, 0);
    if (box->notice) {
        if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
            answer(box, false);
        return;
    }
    switch (key) {
    case XK_y:
        answer(box, true);
        break;
    case XK_n:
    case XK_Escape:
        answer(box, false);
        break;
    case XK_Return:
    case XK_KP_Enter:
    case XK_space:  // the focused button, as toolkits have it
        answer(box, box->focus == buttonYes);
        break;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_Left:
    case XK_Right:
        box->focus = box->focus == buttonYes ? buttonNo : buttonYes;
        drawBox(box);
        break;
    default:
        break;
    }
}

void setHover(QuestionBox *box, int which)
{
    if (box->hover == which)
        return;
    box->hover = which;
    drawBox(box);
}

// Everything laid out moved by (dx, dy).
void moveLayout(QuestionBox *box, int dx, int dy)
{
    box->icon.x += dx;
    box->icon.y += dy;
    box->textX += dx;
    box->textTop += dy;
    for (int i = 0; i < box->buttonCount; ++i) {
        box->buttons[i].x += dx;
        box->buttons[i].y += dy;
    }
}

// Laid out again at the scale its room now allows, with a font of that
// size; false where no font of it can be had (the old layout stays).
bool relayout(QuestionBox *box)
{
    const int focus = box->focus;
    DialogFont font{};
    if (!openDialogFont(&font, box->fontMap, box->fontOptions, scaled(box, fontPixels)))
        return false;
    closeDialogFont(&box->font);
    box->font = font;
    layoutBox(box);
    box->focus = focus;
    return true;
}

// A window manager that tells the frame only once the box is shown (fluxbox,
// KWin) frames it then: the box is fitted again with that frame, laid out
// anew where it no longer fits, so that the frame, title bar included, is
// inside the work area.
void fitToFrame(QuestionBox *box)
{
    FrameExtents frame;
    if (!frameExtents(box->display, box->window, &frame))
        return;
    const FrameExtents &was = box->frame;
    if (frame.left == was.left && frame.right == was.right && frame.top == was.top &&
        frame.bottom == was.bottom)
        return;
    box->frame = frame;
    fitScale(box);
    if (box->width > box->room.width || box->height > box->room.height)
        relayout(box);
    placeBox(box);
    XClearArea(box->display, box->window, 0, 0, 0, 0, True);
}

// A compositor that gives every window the size it wants (cage, weston's
// kiosk shell) may give the box another size than it asked for: its content
// is laid out for that size, centred in it, smaller where it would not fit.
// Only the size the shown window really has counts: a window manager's
// notice of the size it had before our request was carried out does not.
void fitToSize(QuestionBox *box)
{
    XWindowAttributes attributes;
    if (!box->mapped || !XGetWindowAttributes(box->display, box->window, &attributes))
        return;
    const int width = attributes.width;
    const int height = attributes.height;
    if (width == box->width && height == box->height)
        return;
    if (width < box->width || height < box->height) {
        box->area = {0, 0, width, height};
        box->frame = {0, 0, 0, 0};
        fitScale(box);
        relayout(box);
    }
    moveLayout(box, std::max(0, (width - box->width) / 2), std::max(0, (height - box->height) / 2));
    box->width = width;
    box->height = height;
    XClearArea(box->display, box->window, 0, 0, 0, 0, True);
}

void runBox(QuestionBox *box)
{
    while (!box->answered) {
        XEvent event;
        XNextEvent(box->display, &event);
        switch (event.type) {
        case MapNotify:
            box->mapped = true;
            if (!box->tookFocus)
                XGetInputFocus(box->display, &box->focusBefore, &box->revertBefore);
            box->tookFocus = true;
            XSetInputFocus(box->display, box->window, RevertToParent, CurrentTime);
            fitToSize(box);
            break;
        case Expose:
            if (event.xexpose.count == 0)
                drawBox(box);
            break;
        case KeyPress:
            box->keyDown = event.xkey.keycode;
            break;
        case KeyRelease:
            onKeyRelease(box, &event.xkey);
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1) {
                box->pressed = buttonAt(box, event.xbutton.x, event.xbutton.y);
                box->hover = box->pressed;
                drawBox(box);
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1) {
                const int over = buttonAt(box, event.xbutton.x, event.xbutton.y);
                if (over != noButton && over == box->pressed)
                    answer(box, over == buttonYes);
                box->pressed = noButton;
                drawBox(box);
            }
            break;
        case MotionNotify:
            setHover(box, buttonAt(box, event.xmotion.x, event.xmotion.y));
            break;
        case LeaveNotify:
            setHover(box, noButton);
            break;
        case ClientMessage:
            if (event.xclient.message_type == box->protocols &&
                Atom(event.xclient.data.l[0]) == box->deleteWindow)
                answer(box, false);
            break;
        case DestroyNotify:
            box->window = 0;
            answer(box, false);
            break;
        case PropertyNotify:
            if (event.xproperty.atom == box->frameExtents)
                fitToFrame(box);
            break;
        case ConfigureNotify:
            fitToSize(box);
            break;
        default:
            break;
        }
    }
}

// Destroyed with the focus, the box would hand it to its parent, the root of
// its screen, where no window of another screen gets a key: the focus it
// took goes back to what it was (PointerRoot where that was None, which no
// window would ever get keys from), where nothing has moved it since.
void giveFocusBack(QuestionBox *box)
{
    Display *d = box->display;
    Window now = None;
    int revert = 0;
    if (!box->tookFocus || !box->window || !XGetInputFocus(d, &now, &revert) || now != box->window)
        return;
    const Window before = box->focusBefore == None ? PointerRoot : box->focusBefore;
    const int revertTo =
        box->revertBefore == RevertToNone ? RevertToPointerRoot : box->revertBefore;
    XSetInputFocus(d, before, revertTo, CurrentTime);
    XSync(d, False);
    // A window that has gone meanwhile refuses it (the error is ignored).
    if (XGetInputFocus(d, &now, &revert) && now == box->window)
        XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
}

void shutdownBox(QuestionBox *box)
{
    Display *d = box->display;
    if (!d)
        return;
    giveFocusBack(box);
    if (box->layout)
        g_object_unref(box->layout);
    closeDialogFont(&box->font);
    if (box->fontMap)
        g_object_unref(box->fontMap);
    if (box->fontOptions)
        cairo_font_options_destroy(box->fontOptions);
    if (box->cairo)
        cairo_destroy(box->cairo);
    if (box->surface)
        cairo_surface_destroy(box->surface);
    if (box->gc)
        XFreeGC(d, box->gc);
    if (box->window)
        XDestroyWindow(d, box->window);
    if (box->coloursAllocated)
        XFreeColors(d, DefaultColormap(d, DefaultScreen(d)), box->colours, box->coloursAllocated,
                    0);
    XSync(d, False);
    XCloseDisplay(d);
}

// What the start thread loads, and what it waits to be told: the screen's
// font options and the text's size, known once the box has its window.
struct FontLoad {
    const char *text;
    pthread_mutex_t lock;
    pthread_cond_t toldCondition;
    bool told;
    const cairo_font_options_t *options;  // null where no box is shown
    int pixels;
    PangoFontMap *fontMap;
};

// The font map first, as Pango starts reading fontconfig's configuration on
// a thread of its own when it is made; then Pango's fonts for the text, with
// the options and the size the box lays it out with, so that the box finds
// them all loaded. Beside the box's first requests, which take less time
// (docs/benchmark.md has the figures).
void *loadFontsBeside(void *data)
{
    auto *load = static_cast<FontLoad *>(data);
    load->fontMap = newFontMap();
    pthread_mutex_lock(&load->lock);
    while (!load->told)
        pthread_cond_wait(&load->toldCondition, &load->lock);
    pthread_mutex_unlock(&load->lock);
    if (load->options)
        loadFonts(load->fontMap, load->text, load->pixels, load->options);
    return nullptr;
}

void tellFontLoad(FontLoad *load, const cairo_font_options_t *options, int pixels)
{
    pthread_mutex_lock(&load->lock);
    load->options = options;
    load->pixels = pixels;
    load->told = true;
    pthread_cond_signal(&load->toldCondition);
    pthread_mutex_unlock(&load->lock);
}

// Yes hands the keyboard to the caller while the box still has the focus, so
// that a key typed right after the answer is never lost between the two: an
// ESC that reached the box before the caller had the keyboard is kept for it.
void handOverKeyboard(QuestionBox *box)
{
    if (box->hooks.yes)
        box->hooks.yes();
    XSync(box->display, False);
    XEvent event;
    while (XCheckTypedWindowEvent(box->display, box->window, KeyPress, &event))
        box->escapeAfter = box->escapeAfter || XLookupKeysym(&event.xkey, 0) == XK_Escape;
}

// Once, when the box is mapped or cannot be.
void tellShown(QuestionBox *box)
{
    if (box->hooks.shown && !box->toldShown)
        box->hooks.shown();
    box->toldShown = true;
}

// Shows the box until it is answered or dismissed; the answer is in box.
void showBox(QuestionBox *box, const char *displayName)
{
    validUtf8(box->text, box->utf8, maxTextBytes);
    FontLoad load = {
        box->utf8, PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, false, nullptr, 0, nullptr};
    pthread_t loader;
    const bool loading = pthread_create(&loader, nullptr, loadFontsBeside, &load) == 0;
    const bool opened = openBox(box, displayName);
    if (opened)
        createWindow(box);
    const int pixels = scaled(box, fontPixels);
    if (loading) {
        tellFontLoad(&load, opened ? box->fontOptions : nullptr, pixels);
        pthread_join(loader, nullptr);
    } else if (opened) {
        load.fontMap = newFontMap();
    }
    box->fontMap = load.fontMap;
    if (opened) {
        // The frame, where the window manager has answered by now.
        frameExtents(box->display, box->window, &box->frame);
        fitScale(box);
    }
    if (opened &&
        openDialogFont(&box->font, box->fontMap, box->fontOptions, scaled(box, fontPixels))) {
        layoutBox(box);
        mapWindow(box);
        XFlush(box->display);
        tellShown(box);
        runBox(box);
        if (box->answered && box->yes)
            handOverKeyboard(box);
    }
    tellShown(box);
    shutdownBox(box);
}

}  // namespace

YesNoAnswer askYesNo(const char *displayName, const char *caption, const char *text,
                     const YesNoHooks &hooks)
{
    QuestionBox box{};
    box.caption = caption;
    box.text = text;
    box.buttonCount = 2;
    box.labels = questionLabels;
    box.hooks = hooks;
    showBox(&box, displayName);
    const bool yes = box.answered && box.yes;
    return {yes, yes && box.escapeAfter};
}

void tellUser(const char *displayName, const char *caption, const char *text)
{
    QuestionBox box{};
    box.caption = caption;
    box.text = text;
    box.notice = true;
    box.buttonCount = 1;
    box.labels = noticeLabels;
    showBox(&box, displayName);
}
