// Per-frame cost of the viewer's drawImage against a bare glDrawPixels of
// the same bytes into the same window, on the X server named by DISPLAY;
// then the first frame of a fresh process for each band size the picture
// can be handed over in.
//
//   bench_draw [--smoke] WORKDIR RESULTDIR
//   bench_draw --first-frame PICTURE BITS BANDPIXELS WAIT   (one such process)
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    case inlineFrame: {
        // drawImage's body (src/viewer/draw.cpp), copied on purpose: timed
        // against the call, it shows what the call itself costs. Keep the two
        // alike.
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glRasterPos2i(viewer.rasterX, viewer.rasterY);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
        const int bandRows = std::max(1, 256 * 1024 / int(image.width));
        int band = 0;
        for (int row = 0; row < image.height; row += bandRows) {
            const int rows = std::min(bandRows, image.height - row);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, row);
            glDrawPixels(image.width, rows, image.format, GL_UNSIGNED_BYTE, image.pixels);
            glBitmap(0, 0, 0.0F, 0.0F, 0.0F, float(rows), nullptr);
            if (++band % 8 == 0)
                glFinish();
            else
                glFlush();
        }
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glFlush();
        glutSwapBuffers();
        break;
    }
    // The bare ways draw at the picture's start: the banded ways leave the
    // raster position above the picture.
    case clearFrame:
        glClear(GL_COLOR_BUFFER_BIT);
        glRasterPos2i(viewer.rasterX, viewer.rasterY);
        glDrawPixels(image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels);
        glutSwapBuffers();
        break;
    case bareFrame:
        glRasterPos2i(viewer.rasterX, viewer.rasterY);
        glDrawPixels(image.width, image.height, image.format, GL_UNSIGNED_BYTE, image.pixels);
        glutSwapBuffers();
        break;
    case pixelsOnly:
        glRasterPos2i(viewer.rasterX, viewer.rasterY);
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

// The first frame of a process, as the viewer draws its picture once the
// window is fitted: the colour buffer and Mesa's textures are new. The
// picture is handed over in bands of bandPixels pixels (0: in one call, as
// before bands), each at the raster position the last one moved on, as
// drawImage does, and after each band: nothing (wait 0), a glFlush (1), a
// glFinish (-1), or a glFlush with a glFinish every wait bands (more than
// 1). A band size of -1 is drawImage itself.
int firstFrameBand = 0;
int firstFrameWait = 0;
int64_t firstFrameNs = -1;

void drawInBands(int bandPixels, int wait)
{
    const int bandRows =
        bandPixels <= 0 ? image.height : std::max(1, bandPixels / std::max(1, int(image.width)));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    glRasterPos2i(viewer.rasterX, viewer.rasterY);
    int band = 0;
    for (int row = 0; row < image.height; row += bandRows) {
        const int rows = std::min(bandRows, image.height - row);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, row);
        glDrawPixels(image.width, rows, image.format, GL_UNSIGNED_BYTE, image.pixels);
        glBitmap(0, 0, 0.0F, 0.0F, 0.0F, float(rows), nullptr);
        ++band;
        if (wait < 0 || (wait > 1 && band % wait == 0))
            glFinish();
        else if (wait > 0)
            glFlush();
    }
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

void onFirstFrame()
{
    if (firstFrameNs >= 0)
        return;
    // One pixel first, so that llvmpipe has compiled its shaders, as the
    // viewer's frame before the fit has: that cost is the same for any band.
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, image.format, GL_UNSIGNED_BYTE, image.pixels);
    glFinish();
    const int64_t start = nowNs();
    if (firstFrameBand < 0) {
        drawImage();
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
        drawInBands(firstFrameBand, firstFrameWait);
        glFlush();
        glutSwapBuffers();
    }
    glFinish();
    // Until the X server has taken the frame.
    XSync(glXGetCurrentDisplay(), False);
    firstFrameNs = nowNs() - start;
}

// The child: loads PICTURE, opens its window and prints the first frame's
// time in ns and its peak RSS in KiB.
int firstFrame(char **argv)
{
    const char *path = argv[2];
    firstFrameBand = int(strtol(argv[4], nullptr, 10));
    firstFrameWait = int(strtol(argv[5], nullptr, 10));
    if (loadBitmap(path, &image) != LOAD_OK)
        return 1;
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(image.width, image.height);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("Ravelinth first frame");
    glClearColor(0, 0, 0, 0);
    glutReshapeFunc(reshapeView);
    glutDisplayFunc(onFirstFrame);
    const int64_t giveUp = nowNs() + int64_t(20) * 1000000000;
    while (firstFrameNs < 0 && nowNs() < giveUp)
        glutMainLoopEvent();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    printf("%lld %ld\n", static_cast<long long>(firstFrameNs), usage.ru_maxrss);
    return firstFrameNs < 0 ? 1 : 0;
}

// One child's first frame: its time in ns (-1 on failure) and peak RSS.
struct FirstFrame {
    int64_t ns = -1;
    long peakKb = 0;
};

FirstFrame runFirstFrame(const std::string &path, int bits, int band, int wait)
{
    FirstFrame result;
    int out[2];
    if (pipe(out) != 0)
        return result;
    const std::string self = programDir() + "/bench_draw";
    const std::string bitsText = std::to_string(bits), bandText = std::to_string(band),
                      waitText = std::to_string(wait);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(self.c_str(), self.c_str(), "--first-frame", path.c_str(), bitsText.c_str(),
              bandText.c_str(), waitText.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return result;
    // "ns kb"
    char *end = nullptr;
    const long long ns = strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != ' ')
        return result;
    result.ns = ns;
    result.peakKb = strtol(end + 1, nullptr, 10);
    return result;
}

// The ways tried: pixels per glDrawPixels call (0 the whole picture in one
// call, -1 drawImage as it is) and the wait after each band (as above).
struct BandWay {
    int pixels, wait;
};
const BandWay bandWays[] = {{0, 0},          {1024 * 1024, 0}, {256 * 1024, 0},
                            {256 * 1024, 1}, {256 * 1024, -1}, {1024 * 1024, 2},
                            {256 * 1024, 8}, {64 * 1024, 32},  {-1, 0}};
const DrawCase bandCases[] = {{1920, 1080, 24}, {4096, 4096, 24}};
const int bandRounds = 5;

// The band table: the first frame's median time and peak RSS per band size.
std::string bandTable(const std::string &work)
{
    const int sizeCount = int(sizeof bandWays / sizeof bandWays[0]);
    std::ostringstream table;
    table << "First frame of a fresh process, from glClear to the swap taken by the X server"
             " (llvmpipe's shaders compiled before), by the pixels handed to each glDrawPixels;"
             " medians of "
          << bandRounds
          << " alternating runs, peak RSS in brackets; after each band nothing, a glFlush,"
             " a glFinish, or a glFlush and a glFinish every N bands:\n\n| picture";
    for (const BandWay &way : bandWays) {
        if (way.pixels < 0)
            table << " | drawImage";
        else if (way.pixels == 0)
            table << " | one call";
        else
            table << " | " << way.pixels / 1024 << " Ki pixels, "
                  << (way.wait == 0    ? "nothing"
                      : way.wait == 1  ? "glFlush"
                      : way.wait == -1 ? "glFinish"
                                       : "glFinish every " + std::to_string(way.wait));
    }
    table << " |\n|---";
    for (int i = 0; i < sizeCount; ++i)
        table << "|---";
    table << "|\n";
    for (const DrawCase &p : bandCases) {
        const std::string path = work + "/first-" + std::to_string(p.bits) + "-" +
                                 std::to_string(p.width) + "x" + std::to_string(p.height) + ".bmp";
        if (!writeBenchPicture(path, p.width, p.height, p.bits))
            return "cannot write " + path + "\n";
        std::vector<int64_t> ns[sizeof bandWays / sizeof bandWays[0]];
        std::vector<long> kb[sizeof bandWays / sizeof bandWays[0]];
        fprintf(stderr, "first frame, %d-bit %d x %d:", p.bits, p.width, p.height);
        for (int r = 0; r < bandRounds; ++r)
            for (int k = 0; k < sizeCount; ++k) {
                const int i = (k + r) % sizeCount;
                const FirstFrame f =
                    runFirstFrame(path, p.bits, bandWays[i].pixels, bandWays[i].wait);
                if (f.ns >= 0) {
                    ns[i].push_back(f.ns);
                    kb[i].push_back(f.peakKb);
                }
            }
        remove(path.c_str());
        fprintf(stderr, " %d runs each\n", bandRounds);
        table << "| " << p.bits << "-bit " << p.width << " x " << p.height;
        for (int i = 0; i < sizeCount; ++i) {
            if (ns[i].empty()) {
                table << " | failed";
                continue;
            }
            char cell[64];
            const int band = bandWays[i].pixels;
            const int rows = band <= 0 ? p.height : std::max(1, band / p.width);
            snprintf(cell, sizeof cell, "%s (%.0f MiB)", milliseconds(median(ns[i])).c_str(),
                     double(median(kb[i])) / 1024.0);
            table << " | " << cell;
            if (band > 0)
                table << ", " << rows << " rows";
        }
        table << " |\n";
    }
    return table.str();
}

}  // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    if (argc == 6 && strcmp(argv[1], "--first-frame") == 0)
        return firstFrame(argv);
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
        text += "\n" + std::string(goal) + "\n" + bandTable(work);
    printf("%s", text.c_str());
    std::ofstream(results + "/draw.md") << text;
    return allRight ? 0 : 1;
}
