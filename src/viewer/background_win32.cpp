// Background work on Windows: done at once, in start-up's own order. The
// question's message box needs the thread that shows it to wait for it, and
// a load there has no pipe to stall on.
#include "background.h"

// No work outlives its start here: an exit ends as usual.
void skipDestructorsWhileWorkRuns() {}

int startInBackground(void (*work)(void *), void *context)
{
    work(context);
    return -1;
}

bool backgroundFinished(int)
{
    return true;
}

void waitForBackground(int) {}

void waitForEither(int, int) {}

int newMoment()
{
    return -1;
}

void reachMoment(int) {}

void awaitMoment(int, unsigned) {}
