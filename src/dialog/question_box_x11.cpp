// The question on X11: a small modal dialog of our own on Xlib, with its own
// connection that is closed again before GLUT opens the drawing surface. It
// is drawn at the screen's density, its text antialiased through Xft.
#include "monitor_x11.h"
#include "question_box.h"
#include "window_identity_x11.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Everything the box creates; zero until created, so that shutdown frees
// exactly what exists.
struct QuestionBox {
    Display *display;
    XErrorHandler previousHandler;
    double scale;         // the screen's density over 96 dpi
    XftFont *xftFont;     // the scalable font, or else
    XFontStruct *font;    // a core font
    int ascent, descent;  // of whichever font it is
    unsigned long colours[colourCount];
    int coloursAllocated;
    Window window;
    GC gc;
    XftDraw *xftDraw;
    XftColor xftText;
    bool xftTextAllocated;
    Atom protocols;
    Atom deleteWindow;

    const char *caption, *text;
    bool notice;  // one OK button and a warning sign, not a question
    int buttonCount;
    const char *const *labels;
    int width, height;
    Rect icon;
    int textX, textBaseline;
    Rect buttons[maxButtons];

    int focus;         // the button Enter answers
    int hover;         // under the pointer
    int pressed;       // held down by the mouse
    unsigned keyDown;  // keycode whose release may act
    bool answered;
    bool yes;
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
// Beside the title, what a window manager's title bar spends on its buttons
// and edges (openbox: some 100 px); the box is made that much wider than its
// title so that the title bar shows the whole title.
const int titleBarSlack = 120;

// The density X programs use where Xft.dpi does not say, and the highest
// taken from it: beyond, the box could fit no screen.
const double defaultDpi = 96;
const double maxDpi = 960;

// The scalable font, found through fontconfig.
const char *const xftFamily = "sans-serif";
// Where Xft finds none: core fonts at the text's size, then the ones every X
// server has, at their one size.
const struct {
    const char *family, *spacing;
} coreFonts[] = {{"helvetica", "*"}, {"*", "p"}};
const char *const fixedFonts[] = {"9x15", "fixed"};

// X errors from a window manager race (focus on a window just unmapped) must
// not end the program through Xlib's default handler.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

bool allocateColours(QuestionBox *box)
{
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

bool loadFont(QuestionBox *box)
{
    Display *d = box->display;
    const int pixels = scaled(box, fontPixels);
    box->xftFont = XftFontOpen(d, DefaultScreen(d), XFT_FAMILY, XftTypeString, xftFamily,
                               XFT_PIXEL_SIZE, XftTypeDouble, double(pixels), nullptr);
    if (box->xftFont) {
        box->ascent = box->xftFont->ascent;
        box->descent = box->xftFont->descent;
        return true;
    }
    for (const auto &core : coreFonts) {
        char name[96];
        snprintf(name, sizeof name, "-*-%s-medium-r-normal--%d-*-*-*-%s-*-iso8859-1", core.family,
                 pixels, core.spacing);
        if ((box->font = XLoadQueryFont(d, name)) != nullptr)
            break;
    }
    for (const char *name : fixedFonts)
        if (!box->font)
            box->font = XLoadQueryFont(d, name);
    if (!box->font)
        return false;
    box->ascent = box->font->ascent;
    box->descent = box->font->descent;
    return true;
}

bool initBox(QuestionBox *box, const char *displayName)
{
    box->display = XOpenDisplay(displayName);
    if (!box->display)
        return false;
    box->previousHandler = XSetErrorHandler(ignoreXError);
    box->scale = screenDpi(box->display) / defaultDpi;
    return loadFont(box) && allocateColours(box);
}

int textWidth(const QuestionBox *box, const char *s)
{
    if (box->xftFont) {
        XGlyphInfo extents;
        XftTextExtentsUtf8(box->display, box->xftFont, reinterpret_cast<const FcChar8 *>(s),
                           int(strlen(s)), &extents);
        return extents.xOff;
    }
    return XTextWidth(box->font, s, int(strlen(s)));
}

void drawText(QuestionBox *box, int x, int baseline, const char *s)
{
    if (box->xftDraw)
        XftDrawStringUtf8(box->xftDraw, &box->xftText, box->xftFont, x, baseline,
                          reinterpret_cast<const FcChar8 *>(s), int(strlen(s)));
    else
        XDrawString(box->display, box->window, box->gc, x, baseline, s, int(strlen(s)));
}

void layoutBox(QuestionBox *box)
{
    const int lineHeight = box->ascent + box->descent;
    const int side = scaled(box, iconSide), edge = scaled(box, margin);
    const int gap = scaled(box, buttonGap);
    box->icon = {edge, edge, side, side};
    box->textX = box->icon.x + box->icon.width + scaled(box, iconToText);
    box->textBaseline = box->icon.y + (box->icon.height - lineHeight) / 2 + box->ascent;

    int buttonWidth = scaled(box, minButtonWidth);
    for (int i = 0; i < box->buttonCount; ++i) {
        const int needed = textWidth(box, box->labels[i]) + scaled(box, buttonLabelPadding);
        if (needed > buttonWidth)
            buttonWidth = needed;
    }
    const int buttonHeight = lineHeight + scaled(box, buttonTextPadding);

    const int textRight =
        box->textX + textWidth(box, box->text) + edge + scaled(box, textRightSlack);
    const int buttonsRight = edge + box->buttonCount * (buttonWidth + gap) - gap + edge;
    const int titleRight = textWidth(box, box->caption) + scaled(box, titleBarSlack);
    box->width = std::max(textRight, std::max(buttonsRight, titleRight));
    const int buttonY = box->icon.y + box->icon.height + scaled(box, iconToButtons);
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

// Xft draws on the window through its own picture; where that cannot be
// made, the core font's GC draws instead.
void prepareText(QuestionBox *box)
{
    Display *d = box->display;
    const int screen = DefaultScreen(d);
    if (box->font)
        XSetFont(d, box->gc, box->font->fid);
    if (!box->xftFont)
        return;
    XRenderColor text = {uint16_t(colourTable[colourText].red * 257),
                         uint16_t(colourTable[colourText].green * 257),
                         uint16_t(colourTable[colourText].blue * 257), 0xffff};
    box->xftTextAllocated = XftColorAllocValue(d, DefaultVisual(d, screen),
                                               DefaultColormap(d, screen), &text, &box->xftText);
    if (box->xftTextAllocated)
        box->xftDraw =
            XftDrawCreate(d, box->window, DefaultVisual(d, screen), DefaultColormap(d, screen));
}

void createWindow(QuestionBox *box)
{
    const char *caption = box->caption;
    Display *d = box->display;
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes;
    attributes.background_pixel = box->colours[colourBackground];
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                            StructureNotifyMask;
    // Centred on the monitor the user is looking at, never across a seam.
    const ScreenArea monitor = pointerMonitor(d);
    const int x = monitor.x + (monitor.width - box->width) / 2;
    const int y = monitor.y + (monitor.height - box->height) / 2;
    box->window = XCreateWindow(d, RootWindow(d, screen), x, y, unsigned(box->width),
                                unsigned(box->height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixel | CWEventMask, &attributes);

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
    describeWindow(d, box->window, caption);
    setAtomProperty(box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    box->protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    box->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, box->window, &box->deleteWindow, 1);

    box->gc = XCreateGC(d, box->window, 0, nullptr);
    prepareText(box);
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
    const char *label = box->labels[which];
    const int shift = down ? 1 : 0;
    XSetForeground(d, box->gc, box->colours[colourText]);
    drawText(box, r.x + (r.width - textWidth(box, label)) / 2 + shift,
             r.y + (r.height + box->ascent - box->descent) / 2 + shift, label);
}

void drawBox(QuestionBox *box)
{
    drawIcon(box);
    // Antialiased text blends with what is under it: its line is cleared
    // first, so that a redraw does not darken it.
    XSetForeground(box->display, box->gc, box->colours[colourBackground]);
    XFillRectangle(box->display, box->window, box->gc, box->textX, box->icon.y,
                   unsigned(box->width - box->textX), unsigned(box->icon.height));
    XSetForeground(box->display, box->gc, box->colours[colourText]);
    drawText(box, box->textX, box->textBaseline, box->text);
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

void runBox(QuestionBox *box)
{
    while (!box->answered) {
        XEvent event;
        XNextEvent(box->display, &event);
        switch (event.type) {
        case MapNotify:
            XSetInputFocus(box->display, box->window, RevertToParent, CurrentTime);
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
        default:
            break;
        }
    }
}

void shutdownBox(QuestionBox *box)
{
    Display *d = box->display;
    if (!d)
        return;
    if (box->xftDraw)
        XftDrawDestroy(box->xftDraw);
    if (box->xftTextAllocated)
        XftColorFree(d, DefaultVisual(d, DefaultScreen(d)), DefaultColormap(d, DefaultScreen(d)),
                     &box->xftText);
    if (box->gc)
        XFreeGC(d, box->gc);
    if (box->window)
        XDestroyWindow(d, box->window);
    if (box->coloursAllocated)
        XFreeColors(d, DefaultColormap(d, DefaultScreen(d)), box->colours, box->coloursAllocated,
                    0);
    if (box->font)
        XFreeFont(d, box->font);
    if (box->xftFont)
        XftFontClose(d, box->xftFont);
    XSync(d, False);
    XSetErrorHandler(box->previousHandler);
    XCloseDisplay(d);
}

// Shows the box until it is answered or dismissed; the answer is in box.
void showBox(QuestionBox *box, const char *displayName)
{
    if (initBox(box, displayName)) {
        layoutBox(box);
        createWindow(box);
        runBox(box);
    }
    shutdownBox(box);
}

}  // namespace

bool askYesNo(const char *displayName, const char *caption, const char *text)
{
    QuestionBox box{};
    box.caption = caption;
    box.text = text;
    box.buttonCount = 2;
    box.labels = questionLabels;
    showBox(&box, displayName);
    return box.answered && box.yes;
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
