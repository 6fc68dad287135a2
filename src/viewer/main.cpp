// Start-up, in one place: the question, GLUT, the load, the drawing surface,
// the console report; then GLUT's main loop, in which the load's result is
// taken whenever it comes.
#include "background.h"
#include "process_environment.h"
#include "surface.h"
#include "viewer.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>

ViewerState viewer;
BitmapImage image;

namespace {

// The load's own record, written only by the load's thread until it has
// finished; the main thread then takes it as the record the drawing reads
// (image).
BitmapImage loaded;
int loadResult;
int loadTask;
// How often the main loop looks for a load that had not ended by the first
// frame: often at first, as a large file read from a disk ends soon; then
// seldom, as what is still loading then is a pipe or a slow device, for which
// a tenth of a second is nothing, and a load that never ends must not wake
// the viewer a hundred times a second. ESC needs no poll: it is an X event.
const unsigned loadPollMs = 10;
const unsigned loadPollsAtFirst = 10;
const unsigned loadPollLaterMs = 100;
unsigned loadPolls;

void loadPicture(void *)
{
    loadResult = loadBitmap("image.bmp", &loaded);
}

// glutInit takes "-display NAME" out of argv, and the question and the
// full-screen checks are made on the same display, so it is noted before.
const char *displayArgument(int argc, char **argv)
{
    const char *name = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "-display") == 0)
            name = argv[i + 1];
    return name;
}

void printGlString(GLenum name)
{
    const GLubyte *text = glGetString(name);
    printf("%s\n", text ? reinterpret_cast<const char *>(text) : "(null)");
}

// The load's record, once it has ended: taken before the window is made
// where it has ended by then, so that the window is made at its size.
void takeRecord()
{
    waitForBackground(loadTask);
    image = loaded;
    viewer.pictureArrived = true;
}

// The load's result, in its place in the console's order: after the OpenGL
// strings and the key help, however long the load took.
void takePicture()
{
    if (!viewer.pictureArrived)
        takeRecord();
    if (loadResult != LOAD_OK)
        printf("erreur chargement BMP\n");
    if (!viewer.fullScreen)
        fitPictureWindow();
    // A prepared frame has the picture in its place already: the first
    // frame GLUT asks for shows it as it is.
    if (!viewer.framePrepared)
        placePicture();
}

void pollLoad(int)
{
    if (viewer.pictureArrived || backgroundFinished(loadTask)) {
        takePicture();
    } else if (loadPolls < loadPollsAtFirst) {
        ++loadPolls;
        glutTimerFunc(loadPollMs, pollLoad, 0);
    } else {
        glutTimerFunc(loadPollLaterMs, pollLoad, 0);
    }
}

void initViewer()
{
    printGlString(GL_VENDOR);
    printGlString(GL_RENDERER);
    printGlString(GL_VERSION);
    printf("\nTouches :\n");
    printf("\tESC - Quitter\n");
    prepareSurface();
    // The main loop starts whether or not the load has ended, so that ESC
    // and the window's close work while a pipe or a slow disk keeps it
    // waiting; a load that never ends never shows a picture.
    pollLoad(0);
}

}  // namespace

bool pictureLoadEnded()
{
    return backgroundFinished(loadTask);
}

int main(int argc, char **argv)
{
    const char *displayName = displayArgument(argc, argv);
    prepareProcessEnvironment();
    skipDestructorsWhileWorkRuns();
    // The question needs only the window system and the load neither GLUT
    // nor the answer: both run beside start-up, so that glutInit, which
    // loads the GL libraries, and the load happen while the user reads the
    // question (bench_view's split of the time to the picture measures
    // this). Neither is seen before its usual place: the question is the
    // first window either way, and the load's one line comes after the key
    // help.
    startScreenModeQuestion(displayName);
    // glutInit's load of the GL driver holds the dynamic linker's lock for
    // some 20 ms, and every thread created meanwhile waits for it: Pango
    // makes several while it lays out the question's text.
    waitForQuestionShown();
    glutInit(&argc, argv);
    // No depth buffer (GLUT_DEPTH): nothing here tests depth, so none of its
    // values can reach a pixel, yet the GL would allocate and clear one the
    // surface's size at every resize (bench_view's peak memory and time to
    // the picture measure what this saves).
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    // After glutInit rather than beside it: the load's page faults and
    // glutInit's mapping of the libraries share one address space and slow
    // each other down (bench_view's split measures it).
    loadTask = startInBackground(loadPicture, nullptr);
    nameViewerSurfaces(displayName);
    // While the user reads: the GL context compiled for the first frame.
    warmSurfaceContext();
    // The picture read while the question is still up: its window made and
    // its frame drawn now, so that the answer only maps and shows them. The
    // wait for the load ends at the answer too, as a pipe or a slow disk
    // can keep it for any time; the window is then made as before.
    waitForAnswerOr(loadTask);
    const bool prepared = !screenModeAnswered() && backgroundFinished(loadTask);
    if (prepared) {
        takeRecord();
        preparePictureWindow(displayName);
    }
    chooseScreenMode();
    if (viewer.fullScreen)
        enterFullScreen(displayName);
    if (!viewer.fullScreen && prepared) {
        showPreparedWindow();
    } else if (!viewer.fullScreen) {
        if (backgroundFinished(loadTask))
            takeRecord();
        openPictureWindow(displayName);
    }
    initViewer();
    glutMainLoop();
    return 0;
}
