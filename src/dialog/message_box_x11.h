// The X11 message box's own record and phases, shared by its files: the
// window and its colours, the layout, the drawing, the event loop.
#ifndef RAVELINTH_MESSAGE_BOX_X11_H
#define RAVELINTH_MESSAGE_BOX_X11_H

#include "dialog_font_x11.h"
#include "message_box.h"
#include "message_box_layout.h"
#include "screen_area.h"
#include "x_errors.h"

#include <X11/Xlib.h>
#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>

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

// The longest text shown, in bytes of UTF-8: a path the system allows and
// the words around it, each character as long as UTF-8 makes one.
const int maxTextBytes = (4096 + 512) * 4;

// Everything the box creates; zero until created, so that shutdown frees
// exactly what exists.
struct MessageBox {
    Display *display;
    // X errors ignored for the box's life: a window may go under it.
    IgnoredXErrors ignoredErrors;
    double density;         // the screen's density over 96 dpi
    ScreenArea area;        // the work area of the monitor the box is on
    FrameExtents frame;     // the window manager's frame around it, as far as known
    BoxRoom fit;            // the room the area leaves inside it, the scale that fits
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
    PangoLayout *textLayout;
    BoxLayout layout;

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
    YesNoHooks hooks;  // the caller's: see message_box.h
    bool toldShown;
    bool escapeAfter;  // ESC typed after Yes, before hooks.yes had the keyboard
};

// The box's colours, in the order of the names above.
struct BoxColour {
    uint8_t red, green, blue;
};
extern const BoxColour colourTable[colourCount];

// The colours as the screen's pixels; false where one cannot be had.
bool allocateColours(MessageBox *box);

// The room and the scale fitted to the area and the frame as they are now.
void fitBox(MessageBox *box);
// The labels, the title and the text measured in the box's font, the text
// broken into the lines its room allows, and the box laid out around them;
// the focus on the first button.
void layoutMessage(MessageBox *box);

bool openBox(MessageBox *box, const char *displayName);
void createBoxWindow(MessageBox *box);
void placeBox(MessageBox *box);
void mapBox(MessageBox *box);

void drawBox(MessageBox *box);

#endif
