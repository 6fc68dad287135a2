// The GL context the first surface draws with, made on GLUT's own connection
// while the question is up and drawn with once, on a small window that is
// never shown: llvmpipe compiles its set-up and fragment code per context at
// the first draw of each kind, which otherwise came after the key.
#include "surface.h"
#include "viewer.h"
#include "x_close_lock.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <dlfcn.h>

namespace {

// Large enough for warmDrawing's pictures from its raster start, the
// centre.
const unsigned warmSize = 8;

// freeglut opens its connection in glutInit but tells it only through a
// window's context. Its display record, which it exports as fgDisplay,
// starts with that connection in every freeglut 3 release; without the
// symbol the surface makes its own context, as before.
Display *glutConnection()
{
    void *record = dlsym(RTLD_DEFAULT, "fgDisplay");
    return record ? *static_cast<Display **>(record) : nullptr;
}

// The context made current on a new window never shown; false where it
// cannot be.
bool makeWarmContext(Display *display)
{
    // The config freeglut takes for GLUT_RGB | GLUT_DOUBLE: the first that
    // these attributes give.
    const int wanted[] = {
        GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1, GLX_DOUBLEBUFFER, True, None,
    };
    const int screen = DefaultScreen(display);
    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(display, screen, wanted, &count);
    if (!configs)
        return false;
    GLXFBConfig config = count > 0 ? configs[0] : nullptr;
    XFree(configs);
    XVisualInfo *visual = config ? glXGetVisualFromFBConfig(display, config) : nullptr;
    if (!visual)
        return false;
    const Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    // Never mapped, and kept: the GL still holds it as the context's last
    // drawable until the surface takes its place.
    const Window window =
        XCreateWindow(display, root, 0, 0, warmSize, warmSize, 0, visual->depth, InputOutput,
                      visual->visual, CWColormap | CWBorderPixel, &attributes);
    XFree(visual);
    GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    if (!context)
        return false;
    if (!glXMakeContextCurrent(display, window, window, context)) {
        glXDestroyContext(display, context);
        return false;
    }
    return true;
}

}  // namespace

void warmSurfaceContext()
{
    Display *display = glutConnection();
    if (!display)
        return;
    // The GL's X set-up (its XShm buffer among it) beside the question's
    // close, which an answer now starts (x_close_lock.h).
    lockXCloses();
    const bool made = makeWarmContext(display);
    unlockXCloses();
    if (!made)
        return;
    // An answer ends the warming: what is left is compiled by the first
    // frame, as it was without it, and the answer is not kept waiting. So
    // does the end of the load, as the window then prepared draws the
    // picture's own first frame, which compiles just what it needs.
    unsigned drawn = 0;
    while (!screenModeAnswered() && !pictureLoadEnded()) {
        const unsigned now = warmDrawing(drawn);
        if (now == drawn)
            break;
        drawn = now;
    }
    glFinish();
    // The next surface GLUT makes, the picture window or game mode's, takes
    // this context instead of a new one.
    glutSetOption(GLUT_RENDERING_CONTEXT, GLUT_USE_CURRENT_CONTEXT);
}
