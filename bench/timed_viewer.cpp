// The viewer as it is, with a time stamp on each step of its start: linked
// with --wrap (bench/CMakeLists.txt), each wrapper below notes the time and
// calls the real function. Stamps go to standard error, which the viewer
// never writes, as "name nanoseconds" on CLOCK_MONOTONIC, the clock of
// bench_picture that started the process. Nothing the viewer does changes.
#include "bitmap_image.h"
#include "message_box.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

void stamp(const char *name)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[96];
    const int n = snprintf(line, sizeof line, "%s %lld\n", name,
                           static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    // One write a line: stamps from two threads never mix.
    if (n > 0 && write(2, line, size_t(n)) < 0)
        return;
}

// The first of our code to run: the process has been loaded and linked.
__attribute__((constructor)) void started()
{
    stamp("linked");
}

}  // namespace

// The wrapped functions, by their linker names: --wrap=f sends the calls to
// __wrap_f and makes __real_f the real one, names that only the toolchain
// may use otherwise.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
void __real_glutInit(int *argc, char **argv);
int __real_glutCreateWindow(const char *title);
void __real_glutReshapeWindow(int width, int height);
void __real_glutSwapBuffers();
void __real_glutMainLoop();
YesNoAnswer __real__Z8askYesNoPKcS0_S0_RK10YesNoHooks(const char *displayName, const char *caption,
                                                      const char *text, const YesNoHooks &hooks);
void __real__Z23startScreenModeQuestionPKc(const char *displayName);
void __real__Z16chooseScreenModev();
int __real__Z10loadBitmapPKcP11BitmapImage(const char *path, BitmapImage *image);
void __real__Z9drawImagev();
void __real__Z18warmSurfaceContextv();
unsigned __real__Z11warmDrawingj(unsigned drawn);
void __real__Z20preparePictureWindowPKc(const char *displayName);

void __wrap_glutInit(int *argc, char **argv)
{
    stamp("glutInit");
    __real_glutInit(argc, argv);
    stamp("glutInit-end");
}

int __wrap_glutCreateWindow(const char *title)
{
    stamp("glutCreateWindow");
    const int window = __real_glutCreateWindow(title);
    stamp("glutCreateWindow-end");
    return window;
}

void __wrap_glutReshapeWindow(int width, int height)
{
    stamp("glutReshapeWindow");
    __real_glutReshapeWindow(width, height);
}

void __wrap_glutSwapBuffers()
{
    __real_glutSwapBuffers();
    stamp("swap-end");
}

void __wrap_glutMainLoop()
{
    stamp("glutMainLoop");
    __real_glutMainLoop();
}

YesNoAnswer __wrap__Z8askYesNoPKcS0_S0_RK10YesNoHooks(const char *displayName, const char *caption,
                                                      const char *text, const YesNoHooks &hooks)
{
    stamp("question");
    const YesNoAnswer answer =
        __real__Z8askYesNoPKcS0_S0_RK10YesNoHooks(displayName, caption, text, hooks);
    stamp("question-end");
    return answer;
}

// The question asked beside start-up: when it was started, and when
// start-up took its answer.
void __wrap__Z23startScreenModeQuestionPKc(const char *displayName)
{
    stamp("question");
    __real__Z23startScreenModeQuestionPKc(displayName);
}

// Start-up takes the answer there; in a window it returns at once after.
void __wrap__Z16chooseScreenModev()
{
    __real__Z16chooseScreenModev();
    stamp("answer-taken");
}

int __wrap__Z10loadBitmapPKcP11BitmapImage(const char *path, BitmapImage *image)
{
    stamp("load");
    const int result = __real__Z10loadBitmapPKcP11BitmapImage(path, image);
    stamp("load-end");
    return result;
}

void __wrap__Z18warmSurfaceContextv()
{
    stamp("warm");
    __real__Z18warmSurfaceContextv();
    stamp("warm-end");
}

// Each kind of draw warmed: its end tells how long its compilation took.
unsigned __wrap__Z11warmDrawingj(unsigned drawn)
{
    const unsigned now = __real__Z11warmDrawingj(drawn);
    stamp("warmed");
    return now;
}

void __wrap__Z20preparePictureWindowPKc(const char *displayName)
{
    stamp("prepare");
    __real__Z20preparePictureWindowPKc(displayName);
    stamp("prepare-end");
}

void __wrap__Z9drawImagev()
{
    stamp("draw");
    __real__Z9drawImagev();
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
