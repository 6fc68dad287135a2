// The question on X11: a small modal dialog of our own on Xlib, with its own
// connection that is closed again before GLUT opens the drawing surface.
#include "alongside.h"
#include "question_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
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
    XFontStruct *font;
    unsigned long colours[colourCount];
    int coloursAllocated;
    Window window;
    GC gc;
    Atom protocols;
    Atom deleteWindow;

    const char *text;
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

// Layout, in pixels.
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

// A scalable font first, then the core fonts every X server has.
const char *const fontNames[] = {
    "-*-helvetica-medium-r-normal--14-*-*-*-*-*-iso8859-1",
    "-*-*-medium-r-normal--14-*-*-*-p-*-iso8859-1",
    "9x15",
    "fixed",
};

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

bool initBox(QuestionBox *box, const char *displayName)
{
    box->display = XOpenDisplay(displayName);
    if (!box->display)
        return false;
    box->previousHandler = XSetErrorHandler(ignoreXError);
    for (const char *name : fontNames)
        if ((box->font = XLoadQueryFont(box->display, name)) != nullptr)
            break;
    return box->font && allocateColours(box);
}

int textWidth(const QuestionBox *box, const char *s)
{
    return XTextWidth(box->font, s, int(strlen(s)));
}

void layoutBox(QuestionBox *box)
{
    const int lineHeight = box->font->ascent + box->font->descent;
    box->icon = {margin, margin, iconSide, iconSide};
    box->textX = box->icon.x + box->icon.width + iconToText;
    box->textBaseline = box->icon.y + (box->icon.height - lineHeight) / 2 + box->font->ascent;

    int buttonWidth = minButtonWidth;
    for (int i = 0; i < box->buttonCount; ++i) {
        const char *label = box->labels[i];
        if (textWidth(box, label) + buttonLabelPadding > buttonWidth)
            buttonWidth = textWidth(box, label) + buttonLabelPadding;
    }
    const int buttonHeight = lineHeight + buttonTextPadding;

    const int textRight = box->textX + textWidth(box, box->text) + margin + textRightSlack;
    const int buttonsRight =
        margin + box->buttonCount * (buttonWidth + buttonGap) - buttonGap + margin;
    box->width = textRight > buttonsRight ? textRight : buttonsRight;
    const int buttonY = box->icon.y + box->icon.height + iconToButtons;
    box->height = buttonY + buttonHeight + bottomMargin;

    // Right-aligned, the last button at the right edge.
    int x = box->width - margin - box->buttonCount * (buttonWidth + buttonGap) + buttonGap;
    for (int i = 0; i < box->buttonCount; ++i, x += buttonWidth + buttonGap)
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

void createWindow(QuestionBox *box, const char *caption)
{
    Display *d = box->display;
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes;
    attributes.background_pixel = box->colours[colourBackground];
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                            StructureNotifyMask;
    const int x = (DisplayWidth(d, screen) - box->width) / 2;
    const int y = (DisplayHeight(d, screen) - box->height) / 2;
    box->window = XCreateWindow(d, RootWindow(d, screen), x, y, unsigned(box->width),
                                unsigned(box->height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixel | CWEventMask, &attributes);

    // A dialog of fixed size, centred by us, named in both encodings.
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
    XStoreName(d, box->window, caption);
    XChangeProperty(d, box->window, XInternAtom(d, "_NET_WM_NAME", False),
                    XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(caption), int(strlen(caption)));
    setAtomProperty(box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    XClassHint classHint = {const_cast<char *>("ravelinth"), const_cast<char *>("Ravelinth")};
    XSetClassHint(d, box->window, &classHint);
    box->protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    box->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, box->window, &box->deleteWindow, 1);

    box->gc = XCreateGC(d, box->window, 0, nullptr);
    XSetFont(d, box->gc, box->font->fid);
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
    const int cx = r.x + r.width / 2;
    XSetForeground(d, box->gc, box->colours[colourWarningMark]);
    XFillRectangle(d, box->window, box->gc, cx - 2, r.y + r.height / 3, 4, unsigned(r.height / 3));
    XFillRectangle(d, box->window, box->gc, cx - 2, r.y + r.height * 3 / 4, 4, 4);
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
    // The question mark: a hook, its stem and the dot, in white.
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    XSetForeground(d, box->gc, box->colours[colourIconMark]);
    XSetLineAttributes(d, box->gc, 3, LineSolid, CapRound, JoinRound);
    XDrawArc(d, box->window, box->gc, cx - 6, cy - 12, 12, 11, 180 * 64, -250 * 64);
    XDrawLine(d, box->window, box->gc, cx, cy - 1, cx, cy + 3);
    XFillRectangle(d, box->window, box->gc, cx - 2, cy + 7, 4, 4);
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
        XDrawRectangle(d, box->window, box->gc, r.x + 4, r.y + 4, unsigned(r.width - 9),
                       unsigned(r.height - 9));
        XSetLineAttributes(d, box->gc, 1, LineSolid, CapButt, JoinMiter);
    }
    const char *label = box->labels[which];
    const int shift = down ? 1 : 0;
    XSetForeground(d, box->gc, box->colours[colourText]);
    XDrawString(d, box->window, box->gc, r.x + (r.width - textWidth(box, label)) / 2 + shift,
                r.y + (r.height + box->font->ascent - box->font->descent) / 2 + shift, label,
                int(strlen(label)));
}

void drawBox(QuestionBox *box)
{
    drawIcon(box);
    XSetForeground(box->display, box->gc, box->colours[colourText]);
    XDrawString(box->display, box->window, box->gc, box->textX, box->textBaseline, box->text,
                int(strlen(box->text)));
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
    if (box->gc)
        XFreeGC(d, box->gc);
    if (box->window)
        XDestroyWindow(d, box->window);
    if (box->coloursAllocated)
        XFreeColors(d, DefaultColormap(d, DefaultScreen(d)), box->colours, box->coloursAllocated,
                    0);
    if (box->font)
        XFreeFont(d, box->font);
    XSync(d, False);
    XSetErrorHandler(box->previousHandler);
    XCloseDisplay(d);
}

// Shows the box until it is answered or dismissed; the answer is in box.
void showBox(QuestionBox *box, const char *displayName, const char *caption)
{
    if (initBox(box, displayName)) {
        layoutBox(box);
        createWindow(box, caption);
        runBox(box);
    }
    shutdownBox(box);
}

}  // namespace

bool askYesNo(const char *displayName, const char *caption, const char *text)
{
    QuestionBox box{};
    box.text = text;
    box.buttonCount = 2;
    box.labels = questionLabels;
    showBox(&box, displayName, caption);
    return box.answered && box.yes;
}

void tellUser(const char *displayName, const char *caption, const char *text)
{
    QuestionBox box{};
    box.text = text;
    box.notice = true;
    box.buttonCount = 1;
    box.labels = noticeLabels;
    showBox(&box, displayName, caption);
}

namespace {

struct Question {
    const char *displayName, *caption, *text;
    bool yes;
    int task;
};
Question question;

void askQuestion(void *)
{
    question.yes = askYesNo(question.displayName, question.caption, question.text);
}

}  // namespace

void startYesNo(const char *displayName, const char *caption, const char *text)
{
    // The box has a connection of its own, used on its own thread while
    // glutInit opens GLUT's; Xlib before 1.8 needs this before either exists.
    // The error handler the box sets for its life is the process's: X errors
    // on GLUT's connection meanwhile would be ignored too, but glutInit
    // makes no request that can fail and sets none of its own.
    XInitThreads();
    question = {displayName, caption, text, false, -1};
    question.task = startAlongside(askQuestion, nullptr);
}

bool askedYesNo()
{
    finishAlongside(question.task);
    return question.yes;
}
