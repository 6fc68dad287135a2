// What the viewer and its guardian program (guardian_x11.cpp) say to each
// other on their socket pair, and where the program is.
#ifndef RAVELINTH_GUARDIAN_X11_H
#define RAVELINTH_GUARDIAN_X11_H

// The guardian's end of the pair, as the viewer hands it over.
const int guardianSocketNumber = 3;

// From the guardian once its record is published, before the viewer
// switches the mode.
const char guardianReady = 'r';

// From the viewer where another client has set the display's mode, size or
// outputs during game mode: the guardian then puts no mode back.
const char guardianModeLeftToOthers = 'k';

// The program's file name: installed in the project's libexec folder
// (RAVELINTH_GUARDIAN_DIR, relative to the viewer's own folder), or beside
// the viewer in a build tree.
const char *const guardianProgram = "ravelinth-guardian";

#endif
