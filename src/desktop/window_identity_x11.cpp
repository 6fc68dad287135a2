// Whose our windows are, told the way docks and window managers read it:
// the class they group by, the UTF-8 title, the process that owns the
// window (with the machine, without which a PID means nothing) and the icon.
#include "window_identity_x11.h"
#include "window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>

namespace {

void setCardinals(Display *display, Window window, const char *property,
                  const unsigned long *values, int count)
{
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(values), count);
}

}  // namespace

void describeWindow(Display *display, Window window, const char *title)
{
    XClassHint classHint = {const_cast<char *>("ravelinth"), const_cast<char *>("Ravelinth")};
    XSetClassHint(display, window, &classHint);

    XStoreName(display, window, title);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title), int(strlen(title)));

    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        char *hostList[] = {host};
        XTextProperty machine;
        if (XStringListToTextProperty(hostList, 1, &machine)) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
            const unsigned long pid = (unsigned long)getpid();
            setCardinals(display, window, "_NET_WM_PID", &pid, 1);
        }
    }

    setCardinals(display, window, "_NET_WM_ICON", windowIcon, windowIconLength);
}
