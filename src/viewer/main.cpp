// Start-up: GLUT, the drawing surface, the console report and the one load.
#include "glut_environment.h"
#include "viewer.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>

ViewerState viewer;
BitmapImage image;

namespace {

void printGlString(GLenum name)
{
    const GLubyte *text = glGetString(name);
    printf("%s\n", text ? reinterpret_cast<const char *>(text) : "(null)");
}

// X refuses a window of size 0 (BadValue ends the process) and the X/GL stack
// aborts on sizes far beyond the screen, so the request stays within both.
void fitWindowToImage()
{
    const int width = image.width;
    const int height = image.height;
    if (width < 1 || height < 1)
        return;
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    glutReshapeWindow(screenWidth > 0 ? std::min(width, screenWidth) : width,
                      screenHeight > 0 ? std::min(height, screenHeight) : height);
}

}  // namespace

void initViewer()
{
    printGlString(GL_VENDOR);
    printGlString(GL_RENDERER);
    printGlString(GL_VERSION);
    printf("\nTouches :\n");
    printf("\tESC - Quitter\n");

    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_SMOOTH);

    if (loadBitmap("image.bmp", &image) != LOAD_OK)
        printf("erreur chargement BMP\n");

    if (!viewer.fullScreen)
        fitWindowToImage();
}

int main(int argc, char **argv)
{
    noteDisplayArgument(argc, argv);
    prepareGlutEnvironment();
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
