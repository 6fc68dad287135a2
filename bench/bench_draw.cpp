// Per-frame cost of the viewer's drawImage against a bare glDrawPixels of
// the same bytes into the same window, on the X server named by DISPLAY.
//
//   bench_draw [--smoke] WORKDIR RESULTDIR
//
// Each picture is loaded with our loader into the shared record, shown in a
// window of its own size, and checked on the screen for both ways of
// drawing before any frame is timed. RESULTDIR receives draw.md.
#include "bench_picture.h"
#include "bitmap_image.h"
#include "viewer.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

ViewerState viewer;
BitmapImage image;

namespace {

// A picture to draw: its size and depth.
struct DrawCase {
    int width, height, bits;
};

const DrawCase fullCases[] = {{640, 480, 24}, {1920, 1080, 24}, {3840, 2160, 24}, {1920, 1080, 8}};
const DrawCase smokeCases[] = {{65, 33, 24}, {65, 33, 8}};

bool reshaped = false;
bool displayed = false;

void onReshape(int w, int h)
{
    reshapeView(w, h);
    reshaped = true;
}

void onDisplay()
{
    drawImage();
    displayed = true;
}

// The ways of putting the picture on the screen that are timed: the
// viewer's callback, the same calls written out here, the bare draw with
// and without the clear that the callback starts with, and the draw alone.
enum Way { viewerFrame, inlineFrame, clearFrame, bareFrame, pixelsOnly, wayCount };
const char *const wayNames[wayCount] = {"drawImage", "its calls inline", "glClear + bare",
                                        "glDrawPixels + swap", "glDrawPixels alone"};

void drawOnce(Way way)
{
    switch (way) {
    case viewerFrame:
        drawImage();
        break;
    case inlineFrame:
        // drawImage's body (src/viewer/draw.cpp), copied on purpose: timed
        // against the call, it shows what the call itself costs. Keep the two
        // alike.
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glRasterPos2i(viewer.rasterX, viewer.rasterY);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
        glDrawPixels(image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels);
        glFlush();
        glutSwapBuffers();
        break;
    case clearFrame:
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawPixels(image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels);
        glutSwapBuffers();
        break;
    case bareFrame:
        glDrawPixels(image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels);
        glutSwapBuffers();
        break;
    case pixelsOnly:
        glDrawPixels(image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels);
        break;
    default:
        break;
    }
    glFinish();
}

// What the X server shows in the window against the loaded bytes, pixel
// for pixel (the screen is 24-bit TrueColor: 0xRRGGBB).
bool screenShowsPicture(std::string *why)
{
    const int width = image.width, height = image.height;
    Display *display = glXGetCurrentDisplay();
    XImage *shot = XGetImage(display, glXGetCurrentDrawable(), 0, 0, unsigned(width),
                             unsigned(height), AllPlanes, ZPixmap);
    if (!shot) {
        *why = "the window cannot be read";
        return false;
    }
    const int64_t stride = pictureStride(width, image.bitsPerPixel);
    const int64_t bytes = image.bitsPerPixel / 8;
    bool same = true;
    for (int64_t y = 0; y < height && same; ++y)
        for (int64_t x = 0; x < width && same; ++x) {
            const uint8_t *want = image.pixels + y * stride + x * bytes;
            const unsigned long wanted =
                bytes == 3 ? uint32_t(want[0]) << 16 | uint32_t(want[1]) << 8 | want[2]
                           : uint32_t(want[0]) * 0x010101u;
            const unsigned long got = XGetPixel(shot, int(x), int(height - 1 - y)) & 0xffffff;
            if (got != wanted) {
                *why = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") from the bottom left differs";
                same = false;
            }
        }
    XDestroyImage(shot);
    return same;
}

void clearScreen()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
    glFinish();
}

std::string milliseconds(int64_t ns)
{
    char text[32];
    snprintf(text, sizeof text, "%.2f ms", double(ns) / 1e6);
    return text;
}

}  // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    BenchArguments args;
    if (!parseBenchArguments(argc, argv, &args))
        return 2;
    const bool smoke = args.smoke;
    const std::string &work = args.work, &results = args.results;
    const std::vector<DrawCase> cases = runList(args, fullCases, smokeCases);
    const int rounds = smoke ? 2 : 60;

    // As the viewer asks for its surface.
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    std::ostringstream table;
    table << "| picture | drawImage | its calls inline | glClear + bare | bare: glDrawPixels + swap"
             " | drawImage / bare | glDrawPixels alone |\n"
          << "|---|---|---|---|---|---|---|\n";
    std::string renderer;
    double worst = 0, worstInline = 0, worstClear = 0;
    bool allRight = true;
    for (const DrawCase &p : cases) {
        const std::string path = work + "/draw-" + std::to_string(p.bits) + "-" +
                                 std::to_string(p.width) + "x" + std::to_string(p.height) + ".bmp";
        image = BitmapImage{};
        const bool loaded = writeBenchPicture(path, p.width, p.height, p.bits) &&
                            loadBitmap(path.c_str(), &image) == LOAD_OK;
        remove(path.c_str());
        if (!loaded) {
            fprintf(stderr, "cannot write or load %s\n", path.c_str());
            return 1;
        }

        glutInitWindowSize(p.width, p.height);
        glutInitWindowPosition(0, 0);
        const int window = glutCreateWindow("Ravelinth drawing benchmark");
        glClearColor(0, 0, 0, 0);
        glShadeModel(GL_SMOOTH);
        glutReshapeFunc(onReshape);
        glutDisplayFunc(onDisplay);
        reshaped = displayed = false;
        const int64_t giveUp = nowNs() + int64_t(10) * 1000000000;
        while (!(reshaped && displayed) && nowNs() < giveUp)
            glutMainLoopEvent();
        if (renderer.empty())
            renderer = std::string(reinterpret_cast<const char *>(glGetString(GL_RENDERER))) +
                       ", OpenGL " + reinterpret_cast<const char *>(glGetString(GL_VERSION));

        fprintf(stderr, "%d-bit %d x %d:", p.bits, p.width, p.height);
        // Both full frames must show the picture before either is timed.
        std::string why;
        bool right = reshaped && displayed && viewer.rasterX == 0 && viewer.rasterY == 0;
        for (Way way : {viewerFrame, bareFrame}) {
            clearScreen();
            drawOnce(way);
            if (right && !screenShowsPicture(&why)) {
                right = false;
                why.insert(0, ": ").insert(0, wayNames[way]);
            }
        }
        std::vector<int64_t> ns[wayCount];
        for (int r = 0; right && r < rounds; ++r)
            for (int k = 0; k < wayCount; ++k) {
                const Way way = Way((k + r) % wayCount);
                const int64_t start = nowNs();
                drawOnce(way);
                ns[way].push_back(nowNs() - start);
            }
        glutDestroyWindow(window);
        glutMainLoopEvent();
        releaseBitmapPixels(&image);

        table << "| " << p.bits << "-bit " << p.width << " x " << p.height << " | ";
        if (!right) {
            fprintf(stderr, " wrong pixels on the screen (%s)\n", why.c_str());
            table << "wrong pixels | - | - | - | - | - |\n";
            allRight = false;
            continue;
        }
        int64_t m[wayCount] = {};
        for (int i = 0; i < wayCount; ++i)
            m[i] = median(ns[i]);
        const double ratio = double(m[viewerFrame]) / double(m[bareFrame]);
        worst = std::max(worst, ratio);
        worstInline = std::max(worstInline, double(m[viewerFrame]) / double(m[inlineFrame]));
        worstClear = std::max(worstClear, double(m[clearFrame]) / double(m[bareFrame]));
        char ratioText[16];
        snprintf(ratioText, sizeof ratioText, "%.3fx", ratio);
        table << milliseconds(m[viewerFrame]) << " | " << milliseconds(m[inlineFrame]) << " | "
              << milliseconds(m[clearFrame]) << " | " << milliseconds(m[bareFrame]) << " | "
              << ratioText << " | " << milliseconds(m[pixelsOnly]) << " |\n";
        fprintf(stderr, " %d frames each\n", rounds);
    }

    char goal[400];
    snprintf(goal, sizeof goal,
             "- %s: drawImage at most %.3fx of a bare glDrawPixels + swap (goal 1.05x); against"
             " its own calls written out inline at most %.3fx, and the glClear of the colour"
             " buffer it must start with alone makes the bare draw %.3fx\n",
             worst <= 1.05 && allRight ? "met" : "NOT met", worst, worstInline, worstClear);
    std::string text = "Medians of per-frame times, each frame ended by glFinish; " + renderer +
                       ".\n\n" + table.str();
    if (!smoke)
        text += "\n" + std::string(goal);
    printf("%s", text.c_str());
    std::ofstream(results + "/draw.md") << text;
    return allRight ? 0 : 1;
}
