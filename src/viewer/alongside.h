// Start-up work that need not wait for the user's answer, run beside the
// question on a thread of its own where the platform has threads.
#ifndef RAVELINTH_ALONGSIDE_H
#define RAVELINTH_ALONGSIDE_H

// Starts work(context) beside the caller and returns a handle for
// finishAlongside; where no thread can start, the work is done here and now.
int startAlongside(void (*work)(void *context), void *context);

// Returns once the work that handle names has ended; every started work is
// finished this way before start-up goes on to what depends on it.
void finishAlongside(int handle);

#endif
