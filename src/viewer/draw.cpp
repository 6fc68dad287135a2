// The reshape and display callbacks: the picture unscaled, centred, redrawn each frame.
#include "bitmap_image.h"
#include "placement.h"
#include "viewer.h"

#include <GL/freeglut.h>

#include <algorithm>

namespace {

// The part of the surface the display shows. In game mode GLUT reshapes to
// a surface as large as the desktop, of which the display shows only the
// mode's size from the top-left corner (XF86VidMode, through which Debian's
// freeglut switches, keeps the screen's size and moves a viewport; a RandR
// switch would resize the screen). In a window all of it is shown.
ShownPart shownSurface()
{
    const int w = viewer.surfaceWidth;
    const int h = viewer.surfaceHeight;
    if (!viewer.fullScreen)
        return shownPart(w, h, w, h);
    return shownPart(w, h, glutGameModeGet(GLUT_GAME_MODE_WIDTH),
                     glutGameModeGet(GLUT_GAME_MODE_HEIGHT));
}

void centrePicture()
{
    const ShownPart shown = shownSurface();
    viewer.rasterX = centredStart(shown.width, image.width);
    viewer.rasterY = centredStart(shown.height, image.height);
}

// The picture is handed over in bands of rows. llvmpipe turns each
// glDrawPixels into a texture of its size, allocated and zeroed for the
// call, and holds it until its rows are drawn: the whole picture at once
// would be tens of MiB of fresh pages, faulted in before any row is drawn.
// Each band is flushed, so that llvmpipe's threads draw it while the next is
// prepared, and every eighth waited for, so that few textures are in flight
// and their memory is reused. These sizes were the fastest first frame among
// the ways that keep the peak memory within a few MiB of the least, in
// bench_draw's first-frame table.
const int bandPixels = 256 * 1024;
const int bandsInFlight = 8;

// The rows from the bottom of the picture, drawnWidth wide, each band at the
// current raster position, which glBitmap's move (in whole window pixels,
// with no bitmap to draw) then lifts by the band's rows: a glRasterPos per
// band would go through the projection, whose unit is not quite a pixel, and
// could land a band one row off.
void drawBands(int drawnWidth, int drawnHeight)
{
    const int bandRows = std::max(1, bandPixels / std::max(1, drawnWidth));
    int band = 0;
    for (int row = 0; row < drawnHeight; row += bandRows) {
        const int rows = std::min(bandRows, drawnHeight - row);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, row);
        glDrawPixels(drawnWidth, rows, image.format, GL_UNSIGNED_BYTE, image.pixels);
        glBitmap(0, 0, 0.0F, 0.0F, 0.0F, float(rows), nullptr);
        if (++band % bandsInFlight == 0)
            glFinish();
        else
            glFlush();
    }
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

}  // namespace

unsigned warmDrawing(unsigned drawn)
{
    // llvmpipe turns each glDrawPixels into a texture of its size and
    // compiles, at the first draw of each kind, the set-up and the fragment
    // code for it. Measured on Mesa 22.3, one kind serves every width and
    // height but 3, and a width of 3, a height of 3 and both are each a
    // kind of their own, for each format; 4 stands here for any other size.
    // The kinds go from the most common (a 24-bit picture, then an 8-bit
    // one) to the rarest (a last band 3 rows high, then a picture 3 pixels
    // wide), as the warming may end at any of them.
    struct Kind {
        GLenum format;
        int width, height;
    };
    static const Kind kinds[] = {{bitmapFormatRgb, 4, 4}, {bitmapFormatLuminance, 4, 4},
                                 {bitmapFormatRgb, 4, 3}, {bitmapFormatLuminance, 4, 3},
                                 {bitmapFormatRgb, 3, 4}, {bitmapFormatLuminance, 3, 4},
                                 {bitmapFormatRgb, 3, 3}, {bitmapFormatLuminance, 3, 3}};
    static const GLubyte pixels[4 * 4 * 3] = {};
    const int count = int(sizeof kinds / sizeof kinds[0]);
    int next = -1;
    for (int kind = 0; kind < count && next < 0; ++kind)
        if (!(drawn & 1U << kind))
            next = kind;
    if (next < 0)
        return drawn;
    const Kind &shape = kinds[next];
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 4);
    glRasterPos2i(0, 0);
    glDrawPixels(shape.width, shape.height, shape.format, GL_UNSIGNED_BYTE, pixels);
    glBitmap(0, 0, 0.0F, 0.0F, 0.0F, float(shape.height), nullptr);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return drawn | 1U << next;
}

void reshapeView(int w, int h)
{
    viewer.surfaceWidth = w;
    viewer.surfaceHeight = h;
    // The projection covers the shown part alone, as if it were the whole
    // surface: the picture then lands on the same pixels of what the
    // display shows whatever the size of the surface behind it.
    const ShownPart shown = shownSurface();
    glViewport(shown.x, shown.y, shown.width, shown.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit less than the pixels, not as many: see projectionEdge.
    glOrtho(0.0, projectionEdge(shown.width), 0.0, projectionEdge(shown.height), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    centrePicture();
}

void placePicture()
{
    // Before the first reshape there is nothing to centre in; that reshape
    // will.
    if (viewer.surfaceWidth <= 0 || viewer.surfaceHeight <= 0)
        return;
    centrePicture();
    glutPostRedisplay();
}

// The loader writes GL's numbers for these without GL's header; drawImage
// hands format to glDrawPixels as it is.
static_assert(bitmapFormatRgb == GL_RGB && bitmapFormatLuminance == GL_LUMINANCE,
              "the record's formats must be GL's");

void drawImage()
{
    // The frame drawn before the map is shown as it is, where the surface
    // still has the size it was drawn at.
    if (viewer.framePrepared) {
        viewer.framePrepared = false;
        if (viewer.surfaceWidth == viewer.madeWidth && viewer.surfaceHeight == viewer.madeHeight) {
            viewer.surfaceSwapped = true;
            glutSwapBuffers();
            return;
        }
    }
    // Mesa's software GL on X (llvmpipe, and the other drivers of its
    // swrast path) sizes a surface's buffers when it is made current and
    // after each swap, not when the window changes: a surface whose size a
    // window manager changed before its first frame (a tiling one at the
    // map, one that maximizes it or takes off room for a title bar) would
    // draw that frame into buffers of the size it was made at, and under a
    // compositor, which sends no expose, nothing would ever mend it. One
    // swap first has the GL take the surface's size; a GL that follows the
    // window itself just swaps once more before the first frame.
    if (!viewer.surfaceSwapped &&
        (viewer.surfaceWidth != viewer.madeWidth || viewer.surfaceHeight != viewer.madeHeight))
        glutSwapBuffers();
    viewer.surfaceSwapped = true;
    drawFrame();
    glutSwapBuffers();
}

void drawFrame()
{
    // The whole frame is the colour buffer: the surface has no depth buffer
    // (see main), and nothing would test one.
    glClear(GL_COLOR_BUFFER_BIT);
    // llvmpipe's threads clear a new surface's buffer, faulting its pages
    // in, while this thread turns the first band into a texture (at
    // 4096 x 4096, some 10 ms off the first frame in bench_view's table
    // around the answer).
    glFlush();
    glLoadIdentity();
    // Rows start on 4-byte boundaries, as the BMP stride pads them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos2i(viewer.rasterX, viewer.rasterY);
    // The raster start is never below 0, so the picture's lower-left corner
    // is on the surface and no more of it than the surface's width and
    // height can land there: only that part is handed over, its rows still
    // a whole picture row apart. GL cut the rest anyway; the same pixels
    // land in the same places, and a picture larger than the surface no
    // longer costs its whole size each frame.
    int drawnWidth = image.width;
    int drawnHeight = image.height;
    if (viewer.surfaceWidth > 0 && viewer.surfaceHeight > 0) {
        drawnWidth = std::min(drawnWidth, viewer.surfaceWidth);
        drawnHeight = std::min(drawnHeight, viewer.surfaceHeight);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    // After a failed load there are no pixels (and the format is 0, which GL
    // would refuse): nothing is drawn and the surface stays black, which is
    // what a failed load shows.
    if (image.pixels)
        drawBands(drawnWidth, drawnHeight);
    // Flushed before the swap so that drivers which swap without flushing
    // still show the whole frame.
    glFlush();
}
