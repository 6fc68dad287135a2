// The surfaces the picture is drawn on: each named for the desktop and set
// up for the drawing; the picture window made on the monitor the user is
// looking at, at the picture's size where the picture has arrived, and
// fitted to it when it arrives later. The platform's surface file places it.
#include "surface.h"
#include "viewer.h"

#include <GL/freeglut.h>

namespace {

const char *const viewerTitle = "Ravelinth (Quessart Lanvel)";
// GLUT's first window, before the picture has arrived; the position is
// taken from the corner of the monitor it opens on.
const int firstWidth = 350;
const int firstHeight = 350;
const int firstX = 100;
const int firstY = 100;
const WindowPlace firstPlace = {firstX, firstY, firstWidth, firstHeight};
// GLUT's number of the window made before the answer, until it is shown or
// dropped; 0 while there is none.
int preparedWindow;

// A window manager that tells the frame it puts around a window only after
// the map frames it then and moves it: the window is fitted again with that
// frame, so that the frame too lies inside the work area.
void windowMoved(int, int)
{
    if (!viewer.fullScreen && viewer.pictureArrived && surfaceFrameChanged())
        fitPictureWindow();
}

}  // namespace

void nameViewerSurfaces(const char *displayName)
{
    nameSurfaces(viewerTitle);
    askForSurfaceFrame(displayName);
}

void openPictureWindow(const char *displayName)
{
    // Made at the picture's size at once where it has arrived: its first
    // frame is then drawn once, at that size, where a window made at 350 x
    // 350 and resized in the same turn of the loop drew one at each. Where
    // no size may be asked (a failed load) GLUT's first size stays.
    const int pictureWidth = viewer.pictureArrived ? image.width : 0;
    const int pictureHeight = viewer.pictureArrived ? image.height : 0;
    const WindowPlace place = placeNewWindow(displayName, pictureWidth, pictureHeight, firstPlace);
    glutInitWindowSize(place.width, place.height);
    glutInitWindowPosition(place.x, place.y);
    glutCreateWindow(viewerTitle);
    // The new surface has no size until its first reshape: the size of a
    // game mode's surface before it must not centre a picture that arrives
    // meanwhile.
    viewer.surfaceWidth = 0;
    viewer.surfaceHeight = 0;
    noteSurfaceMade(place.width, place.height);
}

void preparePictureWindow(const char *displayName)
{
    holdSurfaceMap();
    openPictureWindow(displayName);
    heldSurfaceMade();
    preparedWindow = glutGetWindow();
    prepareSurface();
    // The frame GLUT's first reshape and expose would draw, drawn now into
    // the back buffer and shown by the first of them (drawImage).
    reshapeView(viewer.madeWidth, viewer.madeHeight);
    drawFrame();
    glFinish();
    viewer.framePrepared = true;
}

void showPreparedWindow()
{
    WindowPlace place;
    if (replaceHeldSurface(image.width, image.height, firstPlace, &place) &&
        (place.width != viewer.madeWidth || place.height != viewer.madeHeight))
        viewer.framePrepared = false;
    showHeldSurface();
    preparedWindow = 0;
}

void dropPreparedWindow()
{
    if (!preparedWindow)
        return;
    // Game mode's surface has a context of its own, its first frame loading
    // from Mesa's shader cache what this window's compiled: GLUT destroys a
    // window's context with the window, at the end of its loop's turn, and
    // a context shared with game mode would be destroyed a second time with
    // game mode's surface once the window that replaces it had made its own
    // current (an X error that ended the viewer).
    forgetHeldSurface();
    glutDestroyWindow(preparedWindow);
    preparedWindow = 0;
    viewer.framePrepared = false;
}

void noteSurfaceMade(int width, int height)
{
    viewer.madeWidth = width;
    viewer.madeHeight = height;
    viewer.surfaceSwapped = false;
    // Only the first surface takes the warm context: freeglut destroys a
    // surface's context with it, and the window that replaces game mode is
    // made before game mode's surface is gone.
    glutSetOption(GLUT_RENDERING_CONTEXT, GLUT_CREATE_NEW_CONTEXT);
}

void prepareSurface()
{
    glClearColor(0, 0, 0, 0);
    // GL's default already; set so that the start-up state does not depend
    // on what the implementation leaves.
    glShadeModel(GL_SMOOTH);
    glutDisplayFunc(drawImage);
    glutReshapeFunc(reshapeView);
    glutKeyboardFunc(handleKey);
    glutPositionFunc(windowMoved);
}

void fitPictureWindow()
{
    // Asked after a failed load too, with what the record then holds;
    // fittedWindowSize leaves out the sizes X cannot take.
    fitSurfaceWindow(image.width, image.height);
}
