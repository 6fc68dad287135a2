#include "process_environment.h"

#include <cstdlib>

void prepareProcessEnvironment()
{
    // freeglut on Windows takes DISPLAY for a display device name. Where it
    // is set for an X server (Wine passes it on, X servers for Windows set
    // it), that device cannot be opened: freeglut warns, and its game-mode
    // queries then read a display mode that was never filled in. The
    // process's own copy is dropped; "-display" still reaches GLUT.
    _putenv("DISPLAY=");
}

// Windows stops no process for its console's sake.
void ignoreTerminalStops() {}
