// Fits the process to the platform's window system before anything else runs.
#ifndef RAVELINTH_PROCESS_ENVIRONMENT_H
#define RAVELINTH_PROCESS_ENVIRONMENT_H

// Called once, first thing in main, before any thread or window exists.
void prepareProcessEnvironment();

// Called before game mode takes the display: a console line written from
// the background (under stty tostop), a read of the terminal or Ctrl+Z must
// not stop the process while it holds the keyboard and the pointer.
void ignoreTerminalStops();

#endif
