/*
 * Walks from the screen's resources to the first listed output and then to its CRTC, copying out
 * plain values and freeing each Xrandr reply before returning.
 */
#include "randr_output.h"

#include <X11/extensions/Xrandr.h>

bool readRandrOutput(Display *display, RandrOutput *out)
{
    int event = 0, error = 0, major = 0, minor = 0;
    // XRRGetScreenResourcesCurrent needs RandR 1.3, so 1.2 is refused here while 1.3 and 2.0 pass.
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 3))
        return false;
    XRRScreenResources *resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return false;
    bool found = false;
    XRROutputInfo *output = resources->noutput > 0
                                ? XRRGetOutputInfo(display, resources, resources->outputs[0])
                                : nullptr;
    if (output) {
        // Only from here is the caller's struct written; an output without a CRTC or mode still
        // counts as found, off and 0 x 0.
        found = true;
        *out = RandrOutput{};
        out->name = output->name;
        XRRCrtcInfo *crtc =
            output->crtc ? XRRGetCrtcInfo(display, resources, output->crtc) : nullptr;
        if (crtc && crtc->mode) {
            out->on = true;
            out->width = int(crtc->width);
            out->height = int(crtc->height);
        }
        if (crtc)
            XRRFreeCrtcInfo(crtc);
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return found;
}
