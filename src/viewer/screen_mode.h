// The start-up choice between a window and GLUT's full-screen game mode.
#ifndef RAVELINTH_SCREEN_MODE_H
#define RAVELINTH_SCREEN_MODE_H

// Notes GLUT's -display argument before glutInit takes it out of argv.
void noteDisplayArgument(int argc, char **argv);

// Asks the question; on Yes enters game mode 640x480:16 where it is
// possible. Sets viewer.fullScreen.
void chooseScreenMode();

#endif
