// Start-up work that need not wait for the user or for GLUT (the question,
// the load), run beside the main thread where the platform has threads.
#ifndef RAVELINTH_BACKGROUND_H
#define RAVELINTH_BACKGROUND_H

// Starts work(context) on a thread of its own and returns a handle for the
// two calls below; where no thread can start (or the platform runs none),
// the work is done here and now and counts as finished.
int startInBackground(void (*work)(void *context), void *context);

// True once the work has ended, without waiting: for the main loop, which
// must not block on a load that may take any time.
bool backgroundFinished(int handle);

// Returns once the work has ended. Whatever the work wrote is then the
// caller's to read.
void waitForBackground(int handle);

#endif
