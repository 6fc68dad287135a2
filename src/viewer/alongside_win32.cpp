// Work beside start-up on Windows: done at once, in start-up's own order.
#include "alongside.h"

int startAlongside(void (*work)(void *), void *context)
{
    work(context);
    return -1;
}

void finishAlongside(int) {}
