// Start-up: GLUT, the drawing surface, the console report and the one load.
#include "placement.h"
#include "screen_mode.h"
#include "viewer.h"

#include <GL/freeglut.h>

#include <cstdio>

ViewerState viewer;
BitmapImage image;

namespace {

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
    if (fittedWindowSize(image.width, image.height, glutGet(GLUT_SCREEN_WIDTH),
                         glutGet(GLUT_SCREEN_HEIGHT), &width, &height))
        glutReshapeWindow(width, height);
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

    if (loadBitmap("image.bmp", &image) != LOAD_OK)
        printf("erreur chargement BMP\n");

    if (!viewer.fullScreen)
        fitWindowToImage();
}

}  // namespace

int main(int argc, char **argv)
{
    noteDisplayArgument(argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    chooseScreenMode();
    if (!viewer.fullScreen) {
        glutInitWindowSize(350, 350);
        glutInitWindowPosition(100, 100);
        glutCreateWindow("Ravelinth (Quessart Lanvel)");
    }
    initViewer();
    glutDisplayFunc(drawImage);
    glutReshapeFunc(reshapeView);
    glutKeyboardFunc(handleKey);
    glutMainLoop();
    return 0;
}
