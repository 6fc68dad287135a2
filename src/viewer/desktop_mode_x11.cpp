// The desktop's mode, read and put back through RandR where the server has
// it: a mode set through RandR (as display settings panels do) is not what
// XF86VidMode reports, which keeps the mode it knew until a RandR query, and
// freeglut's own restore, which goes by XF86VidMode, is refused then.
// Debian's freeglut switches through XF86VidMode behind RandR's back, so that
// RandR goes on telling the desktop's mode in game mode; putting it back
// therefore ends with XF86VidMode, on the XF86VidMode mode of the same
// timings.
#include "desktop_mode_x11.h"

#include "desktop_record.h"
#include "x_errors.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xf86vmode.h>
#include <unistd.h>

#include <cstring>

const char *const gameModeTurnName = "_RAVELINTH_GAME_MODE";

XRRScreenResources *randrResources(Display *display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 3))
        return nullptr;
    return XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
}

namespace {

DesktopRecord desktop;
bool recorded;
Window focusWindow;
int focusRevert;
// The guardian's window that keeps its published record.
Window recordWindow;

// The name of the published record and of the selection its window owns:
// the X server takes the selection away when the guardian's connection ends,
// however the guardian ends, and the window and the record with it.
const char *const publishedName = "_RAVELINTH_DESKTOP_MODE";

void timingsOfRandrMode(const XRRModeInfo &m, DesktopRecord *r)
{
    r->dotClock = int(m.dotClock / 1000);
    r->line.hdisplay = (unsigned short)m.width;
    r->line.hsyncstart = (unsigned short)m.hSyncStart;
    r->line.hsyncend = (unsigned short)m.hSyncEnd;
    r->line.htotal = (unsigned short)m.hTotal;
    r->line.hskew = (unsigned short)m.hSkew;
    r->line.vdisplay = (unsigned short)m.height;
    r->line.vsyncstart = (unsigned short)m.vSyncStart;
    r->line.vsyncend = (unsigned short)m.vSyncEnd;
    r->line.vtotal = (unsigned short)m.vTotal;
    r->line.flags = (unsigned)m.modeFlags;
}

template <typename Line>
void timingsOfVidMode(int dotClock, const Line &m, DesktopRecord *r)
{
    r->dotClock = dotClock;
    r->line.hdisplay = m.hdisplay;
    r->line.hsyncstart = m.hsyncstart;
    r->line.hsyncend = m.hsyncend;
    r->line.htotal = m.htotal;
    r->line.hskew = m.hskew;
    r->line.vdisplay = m.vdisplay;
    r->line.vsyncstart = m.vsyncstart;
    r->line.vsyncend = m.vsyncend;
    r->line.vtotal = m.vtotal;
    r->line.flags = m.flags;
}

const XRRModeInfo *findRandrMode(const XRRScreenResources *resources, RRMode id)
{
    for (int i = 0; i < resources->nmode; ++i)
        if (resources->modes[i].id == id)
            return &resources->modes[i];
    return nullptr;
}

// The CRTC of the primary output, or else the first that shows a mode.
RRCrtc desktopCrtc(Display *display, XRRScreenResources *resources)
{
    RRCrtc crtc = None;
    const RROutput primary = XRRGetOutputPrimary(display, DefaultRootWindow(display));
    if (primary) {
        XRROutputInfo *output = XRRGetOutputInfo(display, resources, primary);
        if (output) {
            crtc = output->crtc;
            XRRFreeOutputInfo(output);
        }
    }
    for (int i = 0; i < resources->ncrtc && !crtc; ++i) {
        XRRCrtcInfo *info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
        if (info && info->mode)
            crtc = resources->crtcs[i];
        if (info)
            XRRFreeCrtcInfo(info);
    }
    return crtc;
}

bool currentRandrMode(Display *display, DesktopRecord *r)
{
    XRRScreenResources *resources = randrResources(display);
    if (!resources)
        return false;
    bool known = false;
    const RRCrtc crtc = desktopCrtc(display, resources);
    XRRCrtcInfo *info = crtc ? XRRGetCrtcInfo(display, resources, crtc) : nullptr;
    const XRRModeInfo *mode = info ? findRandrMode(resources, info->mode) : nullptr;
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    if (mode && XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height,
                             &border, &depth)) {
        r->randr = true;
        r->crtc = crtc;
        r->mode = info->mode;
        r->crtcX = info->x;
        r->crtcY = info->y;
        r->rotation = info->rotation;
        r->screenWidth = int(width);
        r->screenHeight = int(height);
        r->screenWidthMm = DisplayWidthMM(display, DefaultScreen(display));
        r->screenHeightMm = DisplayHeightMM(display, DefaultScreen(display));
        timingsOfRandrMode(*mode, r);
        known = true;
    }
    if (info)
        XRRFreeCrtcInfo(info);
    XRRFreeScreenResources(resources);
    return known;
}

bool hasVidMode(Display *display)
{
    int event = 0, error = 0;
    return XF86VidModeQueryExtension(display, &event, &error);
}

// XF86VidMode's current mode line, without its private data.
bool currentVidMode(Display *display, DesktopRecord *r)
{
    const int screen = DefaultScreen(display);
    int dotClock = 0;
    XF86VidModeModeLine line{};
    if (!hasVidMode(display) || !XF86VidModeGetModeLine(display, screen, &dotClock, &line))
        return false;
    if (line.c_private)
        XFree(line.c_private);
    timingsOfVidMode(dotClock, line, r);
    return XF86VidModeGetViewPort(display, screen, &r->viewportX, &r->viewportY);
}

bool vidModeShows(Display *display, int width, int height)
{
    DesktopRecord shown{};
    return currentVidMode(display, &shown) && shown.line.hdisplay == width &&
           shown.line.vdisplay == height;
}

// The XF86VidMode mode of the record's timings, switched to.
void switchVidMode(Display *display, const DesktopRecord &r)
{
    const int screen = DefaultScreen(display);
    int count = 0;
    XF86VidModeModeInfo **modes = nullptr;
    if (!XF86VidModeGetAllModeLines(display, screen, &count, &modes))
        return;
    for (int i = 0; i < count; ++i) {
        DesktopRecord listed{};
        timingsOfVidMode(int(modes[i]->dotclock), *modes[i], &listed);
        if (sameTimings(listed, r)) {
            XF86VidModeSwitchToMode(display, screen, modes[i]);
            XF86VidModeSetViewPort(display, screen, r.viewportX, r.viewportY);
            break;
        }
    }
    XFree(modes);
}

bool vidModeLists(Display *display, const DesktopRecord &r)
{
    int count = 0;
    XF86VidModeModeInfo **modes = nullptr;
    if (!hasVidMode(display) ||
        !XF86VidModeGetAllModeLines(display, DefaultScreen(display), &count, &modes))
        return false;
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        DesktopRecord listed{};
        timingsOfVidMode(int(modes[i]->dotclock), *modes[i], &listed);
        found = sameTimings(listed, r);
    }
    XFree(modes);
    return found;
}

// Whether the server lists the record's mode: under its RandR mode's
// number, on its CRTC, with its timings; or among XF86VidMode's modes.
bool serverLists(Display *display, const DesktopRecord &r)
{
    if (!r.randr)
        return vidModeLists(display, r);
    XRRScreenResources *resources = randrResources(display);
    if (!resources)
        return false;
    bool crtcFound = false;
    for (int i = 0; i < resources->ncrtc && !crtcFound; ++i)
        crtcFound = resources->crtcs[i] == r.crtc;
    const XRRModeInfo *mode = findRandrMode(resources, r.mode);
    DesktopRecord listed{};
    if (mode)
        timingsOfRandrMode(*mode, &listed);
    const bool found = crtcFound && mode && sameTimings(listed, r);
    XRRFreeScreenResources(resources);
    return found;
}

bool hostName(char *name)
{
    if (gethostname(name, desktopHostSize) != 0)
        return false;
    name[desktopHostSize - 1] = '\0';
    return *name != '\0';
}

// The record as one line of text, with the PID and host of its guardian;
// its length, or 0 where it does not fit.
size_t formatRecord(const DesktopRecord &r, pid_t guardian, char *text, size_t size)
{
    char host[desktopHostSize];
    return hostName(host) ? formatDesktopRecord(r, long(guardian), host, text, size) : 0;
}

void writePublished(Display *display, Window window, const DesktopRecord &r, pid_t guardian)
{
    char text[desktopRecordSize];
    const size_t length = formatRecord(r, guardian, text, sizeof text);
    if (length > 0)
        XChangeProperty(display, window, XInternAtom(display, publishedName, False), XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(text),
                        int(length));
}

// The record published on window and the PID and host it names; false where
// there is none or it is not whole.
bool readPublished(Display *display, Window window, DesktopRecord *r, long *guardian, char *host)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const long maxLongs = 128;
    const bool got =
        XGetWindowProperty(display, window, XInternAtom(display, publishedName, False), 0, maxLongs,
                           False, XA_STRING, &type, &format, &count, &after, &data) == Success &&
        type == XA_STRING && format == 8 && after == 0 &&
        parseDesktopRecord(reinterpret_cast<const char *>(data), count, r, guardian, host);
    if (data)
        XFree(data);
    return got;
}

// A published record is taken only while the X server vouches that its
// guardian's connection lives (its window owns the selection), and only for
// a mode the server lists: anything else (a guardian killed with its viewer,
// a record another program wrote) may name a mode the session never had. The
// PID it names proves nothing: another process may have it by now.
bool trustedPublished(Display *display, DesktopRecord *r)
{
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, publishedName, False));
    long guardian = 0;
    char host[desktopHostSize] = "";
    return owner != None && readPublished(display, owner, r, &guardian, host) &&
           serverLists(display, *r);
}

bool randrCrtcShows(Display *display, const DesktopRecord &r)
{
    DesktopRecord now{};
    return currentRandrMode(display, &now) && now.crtc == r.crtc && now.mode == r.mode &&
           now.crtcX == r.crtcX && now.crtcY == r.crtcY && now.rotation == r.rotation &&
           now.screenWidth == r.screenWidth && now.screenHeight == r.screenHeight;
}

// RandR's configuration of the record: the screen at least as large as both
// the CRTC's present and its recorded mode need while the CRTC changes, then
// at its recorded size.
void setRandrMode(Display *display, const DesktopRecord &r)
{
    XRRScreenResources *resources = randrResources(display);
    if (!resources)
        return;
    XRRCrtcInfo *info = XRRGetCrtcInfo(display, resources, r.crtc);
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    if (info && XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height,
                             &border, &depth)) {
        XGrabServer(display);
        const int wide = r.screenWidth > int(width) ? r.screenWidth : int(width);
        const int tall = r.screenHeight > int(height) ? r.screenHeight : int(height);
        if (wide != int(width) || tall != int(height))
            XRRSetScreenSize(display, DefaultRootWindow(display), wide, tall, r.screenWidthMm,
                             r.screenHeightMm);
        XRRSetCrtcConfig(display, resources, r.crtc, CurrentTime, r.crtcX, r.crtcY, r.mode,
                         Rotation(r.rotation), info->outputs, info->noutput);
        if (wide != r.screenWidth || tall != r.screenHeight)
            XRRSetScreenSize(display, DefaultRootWindow(display), r.screenWidth, r.screenHeight,
                             r.screenWidthMm, r.screenHeightMm);
        XUngrabServer(display);
    }
    if (info)
        XRRFreeCrtcInfo(info);
    XRRFreeScreenResources(resources);
}

}  // namespace

bool recordDesktopMode(Display *display, int gameWidth, int gameHeight)
{
    DesktopRecord now{};
    if (!currentRandrMode(display, &now) && !currentVidMode(display, &now))
        return false;
    // What the screen shows at the game mode's size may be a game mode left
    // behind (by a viewer whose guardian has yet to put the desktop back).
    DesktopRecord published{};
    const bool gameSizeShown = vidModeShows(display, gameWidth, gameHeight) ||
                               (now.line.hdisplay == gameWidth && now.line.vdisplay == gameHeight);
    if (gameSizeShown && trustedPublished(display, &published))
        now = published;
    // A record on the root window is one that earlier viewers left there,
    // with only a PID to vouch for it: never taken, and taken away.
    XDeleteProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, publishedName, False));
    desktop = now;
    recorded = true;
    XGetInputFocus(display, &focusWindow, &focusRevert);
    return true;
}

bool desktopRecordText(char *record, size_t recordSize, char *focus, size_t focusSize)
{
    return recorded && formatRecord(desktop, getpid(), record, recordSize) != 0 &&
           formatDesktopFocus(focusWindow, focusRevert, focus, focusSize) != 0;
}

bool takeDesktopRecordText(const char *record, const char *focus)
{
    char host[desktopHostSize];
    long pid = 0;
    unsigned long window = 0;
    int revert = 0;
    DesktopRecord r{};
    if (!parseDesktopRecord(record, strlen(record), &r, &pid, host) ||
        !parseDesktopFocus(focus, &window, &revert))
        return false;
    desktop = r;
    recorded = true;
    focusWindow = Window(window);
    focusRevert = revert;
    return true;
}

bool desktopModePublished(Display *display)
{
    DesktopRecord published{};
    return trustedPublished(display, &published);
}

bool publishDesktopMode(Display *display)
{
    if (!recorded)
        return false;
    XSetWindowAttributes attributes{};
    recordWindow = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, 0, &attributes);
    writePublished(display, recordWindow, desktop, getpid());
    const Atom name = XInternAtom(display, publishedName, False);
    XSetSelectionOwner(display, name, recordWindow, CurrentTime);
    return XGetSelectionOwner(display, name) == recordWindow;
}

void withdrawDesktopMode(Display *display)
{
    const Atom name = XInternAtom(display, publishedName, False);
    if (recordWindow != None && XGetSelectionOwner(display, name) == recordWindow)
        XSetSelectionOwner(display, name, None, CurrentTime);
    if (recordWindow != None)
        XDestroyWindow(display, recordWindow);
    recordWindow = None;
    XSync(display, False);
}

void keepDesktopModeShown(Display *display)
{
    DesktopRecord now{};
    recorded = currentRandrMode(display, &now);
    if (recorded)
        desktop = now;
}

void putDesktopModeBack(Display *display)
{
    if (!recorded)
        return;
    // A mode the server refuses is no reason to end, least of all here.
    XSync(display, False);
    const IgnoredXErrors ignored;
    if (desktop.randr && !randrCrtcShows(display, desktop))
        setRandrMode(display, desktop);
    DesktopRecord shown{};
    if (hasVidMode(display) && currentVidMode(display, &shown) && !sameTimings(shown, desktop))
        switchVidMode(display, desktop);
    XSync(display, False);
}

void giveFocusBack(Display *display, bool onlyWhereLost)
{
    if (!recorded)
        return;
    XSync(display, False);
    const IgnoredXErrors ignored;
    Window now = None;
    int revert = 0;
    XGetInputFocus(display, &now, &revert);
    if (!onlyWhereLost || now == None) {
        // A focus that would fall to None when its window goes falls to the
        // pointer's window instead: with no window manager nothing else
        // would ever give the keyboard a window again.
        const int revertTo = focusRevert == RevertToNone ? RevertToPointerRoot : focusRevert;
        if (focusWindow != None)
            XSetInputFocus(display, focusWindow, revertTo, CurrentTime);
        XSync(display, False);
        XGetInputFocus(display, &now, &revert);
        if (now == None)
            XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    }
    XSync(display, False);
}
