// The desktop's mode as a viewer records it before game mode, and the one
// line of text it travels as: on the guardian's command line, and published
// on the X server for the next viewer. Pure: reading the mode from the
// server, publishing the text and trusting a published one stay in
// desktop_mode_x11.cpp.
#ifndef RAVELINTH_DESKTOP_RECORD_H
#define RAVELINTH_DESKTOP_RECORD_H

#include <cstddef>

// A mode's timings, in XF86VidMode's terms (its mode line's fields).
struct ModeTimings {
    unsigned short hdisplay, hsyncstart, hsyncend, htotal, hskew;
    unsigned short vdisplay, vsyncstart, vsyncend, vtotal;
    unsigned flags;
};

struct DesktopRecord {
    bool randr;          // the CRTC fields below hold RandR's configuration
    unsigned long crtc;  // an X resource ID, as RRCrtc and RRMode are
    unsigned long mode;
    int crtcX;
    int crtcY;
    unsigned rotation;
    int screenWidth;
    int screenHeight;
    int screenWidthMm;
    int screenHeightMm;
    int dotClock;  // in kHz, as XF86VidMode gives it
    ModeTimings line;
    int viewportX;
    int viewportY;
};

// Room for a record's text with its terminating NUL, and for a host name.
const size_t desktopRecordSize = 512;
const size_t desktopHostSize = 256;

// The same timings: the mode is the same whatever RandR or XF86VidMode
// numbers it.
bool sameTimings(const DesktopRecord &a, const DesktopRecord &b);

// The record as one line of text, with the PID and host of the guardian
// that vouches for it; its length, or 0 where it does not fit in size or
// host is empty, too long or holds a space.
size_t formatDesktopRecord(const DesktopRecord &r, long guardian, const char *host, char *text,
                           size_t size);

// A record's text as formatDesktopRecord gives it, and the guardian's PID
// and host it names (host has desktopHostSize bytes); false where it is not
// whole: another tag, a field missing, over or out of its range, a space too
// many. count bytes, as a property holds them, with no NUL among them.
bool parseDesktopRecord(const char *text, size_t count, DesktopRecord *r, long *guardian,
                        char *host);

// The input focus as "WINDOW REVERT"; its length, or 0 where it does not fit.
size_t formatDesktopFocus(unsigned long window, int revert, char *text, size_t size);

// That text read back; false where it is not whole, or revert is not one
// of X's three (RevertToNone, RevertToPointerRoot, RevertToParent).
bool parseDesktopFocus(const char *text, unsigned long *window, int *revert);

#endif
