#include "x_errors.h"

#include <pthread.h>

namespace {

// The question's thread and the main thread each ignore errors for a while,
// and their spans overlap in any order: the handler before the first span
// comes back when the last one ends, never one saved by another span.
pthread_mutex_t spansLock = PTHREAD_MUTEX_INITIALIZER;
int openSpans;
XErrorHandler handlerBefore;

}  // namespace

int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

IgnoredXErrors::IgnoredXErrors()
{
    pthread_mutex_lock(&spansLock);
    if (openSpans++ == 0)
        handlerBefore = XSetErrorHandler(ignoreXError);
    pthread_mutex_unlock(&spansLock);
}

IgnoredXErrors::~IgnoredXErrors()
{
    pthread_mutex_lock(&spansLock);
    if (--openSpans == 0)
        XSetErrorHandler(handlerBefore);
    pthread_mutex_unlock(&spansLock);
}
