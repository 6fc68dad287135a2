// Start-up: GLUT, the drawing surface, the console report and the one load.
#include "alongside.h"
#include "glut_environment.h"
#include "monitor.h"
#include "placement.h"
#include "screen_mode.h"
#include "viewer.h"
#include "window_identity.h"

#include <GL/freeglut.h>

#include <cstdio>

ViewerState viewer;
BitmapImage image;

namespace {

int loadResult;
int loadTask;

void loadPicture(void *)
{
    loadResult = loadBitmap("image.bmp", &image);
}

void printGlString(GLenum name)
{
    const GLubyte *text = glGetString(name);
    printf("%s\n", text ? reinterpret_cast<const char *>(text) : "(null)");
}

// Every size is asked for after a failed load too, with what the record then
// holds; fittedWindowSize leaves out the ones X cannot take.
void fitWindowToImage()
{
    int width = 0;
    int height = 0;
    const ScreenArea monitor = surfaceMonitor();
    if (fittedWindowSize(image.width, image.height, monitor.width, monitor.height, &width,
                         &height)) {
        glutReshapeWindow(width, height);
        keepSurfaceOn(monitor, width, height);
    }
}

void initViewer()
{
    printGlString(GL_VENDOR);
    printGlString(GL_RENDERER);
    printGlString(GL_VERSION);
    printf("\nTouches :\n");
    printf("\tESC - Quitter\n");

    glClearColor(0, 0, 0, 0);
    // GL's default already; set so that the start-up state does not depend
    // on what the implementation leaves.
    glShadeModel(GL_SMOOTH);

    // Loaded beside the question (see main); its result is taken here, in
    // its place in the console's order.
    finishAlongside(loadTask);
    if (loadResult != LOAD_OK)
        printf("erreur chargement BMP\n");

    if (!viewer.fullScreen)
        fitWindowToImage();
}

}  // namespace

int main(int argc, char **argv)
{
    noteDisplayArgument(argc, argv);
    prepareGlutEnvironment();
    // The question needs only the window system and the load neither GLUT
    // nor the answer: both run beside start-up, so that glutInit, which
    // spends some 40 ms loading the GL libraries, and the load happen while
    // the user reads the question. Neither is seen before its usual place:
    // the question is the first window either way, and the load's one line
    // is printed where it always was, by initViewer.
    startScreenModeQuestion();
    glutInit(&argc, argv);
    // No depth buffer (GLUT_DEPTH): nothing here tests depth, so none of its
    // values can reach a pixel, yet the GL allocated and cleared one the
    // surface's size at every resize (4096 x 4096: 64 MiB and some 70 ms).
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    // After glutInit rather than beside it: the load's page faults and
    // glutInit's mapping of the libraries share one address space and slow
    // each other down (24-bit 8192 x 8192: glutInit 45 ms alone, 100 ms
    // beside the load).
    loadTask = startAlongside(loadPicture, nullptr);
    chooseScreenMode();
    if (!viewer.fullScreen) {
        glutInitWindowSize(350, 350);
        glutInitWindowPosition(100, 100);
        glutCreateWindow("Ravelinth (Quessart Lanvel)");
    }
    describeSurface("Ravelinth (Quessart Lanvel)");
    initViewer();
    glutDisplayFunc(drawImage);
    glutReshapeFunc(reshapeView);
    glutKeyboardFunc(handleKey);
    glutMainLoop();
    return 0;
}
