// The start-up choice between a window and GLUT's full-screen game mode.
#ifndef RAVELINTH_SCREEN_MODE_H
#define RAVELINTH_SCREEN_MODE_H

// Notes GLUT's -display argument before glutInit takes it out of argv.
void noteDisplayArgument(int argc, char **argv);

// Shows the question beside start-up, before glutInit: it needs only the
// window system, and the user reads it while GLUT and the GL start.
void startScreenModeQuestion();

// Takes the question's answer; on Yes enters game mode 640x480:16 where it
// is possible. Sets viewer.fullScreen.
void chooseScreenMode();

#endif
