// The one key, and the one orderly way out.
#include "viewer.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void quitViewer()
{
    if (viewer.fullScreen)
        leaveFullScreen();
    printf("\nAuteur: Lanvel Quessart\nhttp://lanvel-quessart.example/\n");
    // 1, not 0: ESC is the one orderly way out, and scripts tell it from a
    // main loop that returned (status 0) by this.
    exit(1);
}

}  // namespace

void handleKey(unsigned char key, int, int)
{
    if (key == 27)
        quitViewer();
}
