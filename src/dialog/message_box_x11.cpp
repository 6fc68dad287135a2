// The question and the notice on X11: a small modal dialog of our own on
// Xlib, with its own connection that is closed again before GLUT opens the
// drawing surface. It is drawn at the screen's density, its text laid out and
// drawn by Pango on cairo and broken into lines that fit the pointer's
// monitor. Its phases, each over the one record: open (the window's file),
// layout (measured, then laid out), draw, the event loop and shutdown here.
#include "message_box_x11.h"
#include "font_load_x11.h"
#include "valid_utf8.h"
#include "work_area_x11.h"
#include "x_close_lock.h"

#include <X11/keysym.h>

#include <algorithm>

namespace {

const char *const questionLabels[] = {"Yes", "No"};
const char *const noticeLabels[] = {"OK"};

int buttonAt(const MessageBox *box, int x, int y)
{
    for (int i = 0; i < box->buttonCount; ++i) {
        const BoxRect &r = box->layout.buttons[i];
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
            return i;
    }
    return noButton;
}

void answer(MessageBox *box, bool yes)
{
    box->answered = true;
    box->yes = yes;
}

// Keys act on their release, and only on a release that ends a press seen
// here: a key still held when the box appeared does not answer it.
void onKeyRelease(MessageBox *box, XKeyEvent *event)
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

void setHover(MessageBox *box, int which)
{
    if (box->hover == which)
        return;
    box->hover = which;
    drawBox(box);
}

// Laid out again at the scale its room now allows, with a font of that
// size; false where no font of it can be had (the old layout stays).
bool relayout(MessageBox *box)
{
    const int focus = box->focus;
    DialogFont font{};
    if (!openDialogFont(&font, box->fontMap, box->fontOptions, scaled(box->fit.scale, fontPixels)))
        return false;
    closeDialogFont(&box->font);
    box->font = font;
    layoutMessage(box);
    box->focus = focus;
    return true;
}

// A window manager that tells the frame only once the box is shown (fluxbox,
// KWin) frames it then: the box is fitted again with that frame, laid out
// anew where it no longer fits, so that the frame, title bar included, is
// inside the work area.
void fitToFrame(MessageBox *box)
{
    FrameExtents frame;
    if (!frameExtents(box->display, box->window, &frame))
        return;
    const FrameExtents &was = box->frame;
    if (frame.left == was.left && frame.right == was.right && frame.top == was.top &&
        frame.bottom == was.bottom)
        return;
    box->frame = frame;
    fitBox(box);
    if (box->layout.width > box->fit.room.width || box->layout.height > box->fit.room.height)
        relayout(box);
    placeBox(box);
    XClearArea(box->display, box->window, 0, 0, 0, 0, True);
}

// A compositor that gives every window the size it wants (cage, weston's
// kiosk shell) may give the box another size than it asked for: its content
// is laid out for that size, centred in it, smaller where it would not fit.
// Only the size the shown window really has counts: a window manager's
// notice of the size it had before our request was carried out does not.
void fitToSize(MessageBox *box)
{
    XWindowAttributes attributes;
    if (!box->mapped || !XGetWindowAttributes(box->display, box->window, &attributes))
        return;
    const int width = attributes.width;
    const int height = attributes.height;
    if (width == box->layout.width && height == box->layout.height)
        return;
    if (width < box->layout.width || height < box->layout.height) {
        box->area = {0, 0, width, height};
        box->frame = {0, 0, 0, 0};
        fitBox(box);
        relayout(box);
    }
    centreInWindow(&box->layout, width, height);
    XClearArea(box->display, box->window, 0, 0, 0, 0, True);
}

void runBox(MessageBox *box)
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
void giveFocusBack(MessageBox *box)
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

void shutdownBox(MessageBox *box)
{
    Display *d = box->display;
    if (!d)
        return;
    giveFocusBack(box);
    if (box->textLayout)
        g_object_unref(box->textLayout);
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
    // The answer may come while the viewer makes its window on its main
    // thread.
    lockXCloses();
    XCloseDisplay(d);
    unlockXCloses();
}

// Yes hands the keyboard to the caller while the box still has the focus, so
// that a key typed right after the answer is never lost between the two: an
// ESC that reached the box before the caller had the keyboard is kept for it.
void handOverKeyboard(MessageBox *box)
{
    if (box->hooks.yes)
        box->hooks.yes();
    XSync(box->display, False);
    XEvent event;
    while (XCheckTypedWindowEvent(box->display, box->window, KeyPress, &event))
        box->escapeAfter = box->escapeAfter || XLookupKeysym(&event.xkey, 0) == XK_Escape;
}

// Once, when the box is mapped or cannot be.
void tellShown(MessageBox *box)
{
    if (box->hooks.shown && !box->toldShown)
        box->hooks.shown();
    box->toldShown = true;
}

// Shows the box until it is answered or dismissed; the answer is in box.
void showBox(MessageBox *box, const char *displayName)
{
    validUtf8(box->text, box->utf8, maxTextBytes);
    FontLoad load = {
        box->utf8, PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, false, nullptr, 0, nullptr};
    pthread_t loader;
    const bool loading = pthread_create(&loader, nullptr, loadFontsBeside, &load) == 0;
    const bool opened = openBox(box, displayName);
    if (opened)
        createBoxWindow(box);
    const int pixels = scaled(box->fit.scale, fontPixels);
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
        fitBox(box);
    }
    if (opened && openDialogFont(&box->font, box->fontMap, box->fontOptions,
                                 scaled(box->fit.scale, fontPixels))) {
        layoutMessage(box);
        mapBox(box);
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
    MessageBox box{};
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
    MessageBox box{};
    box.caption = caption;
    box.text = text;
    box.notice = true;
    box.buttonCount = 1;
    box.labels = noticeLabels;
    showBox(&box, displayName);
}
