// The one key, and the one orderly way out.
#include "viewer.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

void handleKey(unsigned char key, int, int)
{
    if (key == 27)
        quitViewer();
}

void quitViewer()
{
    if (viewer.fullScreen)
        glutLeaveGameMode();
    printf("\nAuteur: Lanvel Quessart\nhttp://lanvel-quessart.example/\n");
    exit(1);
}
