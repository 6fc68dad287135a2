// Start-up work that need not wait for the user or for GLUT (the question,
// the load), run beside the main thread where the platform has threads.
#ifndef RAVELINTH_BACKGROUND_H
#define RAVELINTH_BACKGROUND_H

// How the process ends while work still runs: an exit() then (freeglut's
// when glutInit cannot open its display, ESC while a pipe keeps the load
// waiting) flushes standard output and ends the process with _exit(), once
// the exit handlers registered after this call have run; the libraries'
// destructors do not run. They would free what the work is still using
// (libX11's lock, which the question's XOpenDisplay takes), and the process
// would crash instead of ending. Standard output alone is flushed: the
// load's stream may be locked by its read of a stalled pipe. An exit once
// no work runs ends as usual. Called once, early in main and before the
// first work starts; where the platform runs no work beside the main
// thread, it changes nothing.
void skipDestructorsWhileWorkRuns();

// Starts work(context) on a thread of its own and returns a handle for the
// two calls below; where no thread can start (or the platform runs none),
// the work is done here and now and counts as finished. See above for an
// exit while it runs.
int startInBackground(void (*work)(void *context), void *context);

// True once the work has ended, without waiting: for the main loop, which
// must not block on a load that may take any time.
bool backgroundFinished(int handle);

// Returns once the work has ended. Whatever the work wrote is then the
// caller's to read.
void waitForBackground(int handle);

// Returns once either work has ended, without joining it.
void waitForEither(int first, int second);

// A moment that work reaches before its end (the question mapped), for the
// main thread to wait for: made before the work starts, reached once, waited
// for timeoutMs at most. Where work runs at once, it is reached before anyone
// waits.
int newMoment();
void reachMoment(int moment);
void awaitMoment(int moment, unsigned timeoutMs);

#endif
