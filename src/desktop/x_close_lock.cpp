#include "x_close_lock.h"

#include <pthread.h>

namespace {

pthread_mutex_t closeLock = PTHREAD_MUTEX_INITIALIZER;

}  // namespace

void lockXCloses()
{
    pthread_mutex_lock(&closeLock);
}

void unlockXCloses()
{
    pthread_mutex_unlock(&closeLock);
}
