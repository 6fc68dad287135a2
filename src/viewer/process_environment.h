// Fits the process to the platform's window system before anything else runs.
#ifndef RAVELINTH_PROCESS_ENVIRONMENT_H
#define RAVELINTH_PROCESS_ENVIRONMENT_H

// Called once, first thing in main, before any thread or window exists.
void prepareProcessEnvironment();

#endif
