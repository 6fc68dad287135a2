// Background work on POSIX threads.
#include "background.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

struct Task {
    void (*work)(void *);
    void *context;
    pthread_t thread;
    bool running;  // a thread was started and not yet joined
    std::atomic<bool> finished;
};

// Start-up runs two such works (the question and the load); a few more
// slots cost nothing.
const int slotCount = 4;
Task tasks[slotCount];
int used;
// Told whenever a work ends, for waitForEither.
pthread_mutex_t endLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t ended = PTHREAD_COND_INITIALIZER;

void *runTask(void *arg)
{
    Task *task = static_cast<Task *>(arg);
    task->work(task->context);
    // Released so that whoever sees it also sees what the work wrote.
    pthread_mutex_lock(&endLock);
    task->finished.store(true, std::memory_order_release);
    pthread_cond_broadcast(&ended);
    pthread_mutex_unlock(&endLock);
    return nullptr;
}

bool validHandle(int handle)
{
    return handle >= 0 && handle < used;
}

// An exit while work runs (background.h says why); start_up_test's
// NoDisplayNeverCrashes runs such a start again and again.
void endWithoutDestructors(int status, void *)
{
    for (int i = 0; i < used; ++i)
        if (tasks[i].running && !tasks[i].finished.load(std::memory_order_acquire)) {
            fflush(stdout);
            _exit(status);
        }
}

struct Moment {
    pthread_mutex_t lock;
    pthread_cond_t reachedCondition;
    bool reached;
};

// Start-up waits for one (the question mapped).
const int momentCount = 2;
Moment moments[momentCount];
int momentsMade;

bool validMoment(int moment)
{
    return moment >= 0 && moment < momentsMade;
}

}  // namespace

void skipDestructorsWhileWorkRuns()
{
    on_exit(endWithoutDestructors, nullptr);
}

int startInBackground(void (*work)(void *), void *context)
{
    if (used == slotCount) {
        work(context);
        return -1;
    }
    Task &task = tasks[used];
    task.work = work;
    task.context = context;
    task.finished.store(false, std::memory_order_relaxed);
    task.running = pthread_create(&task.thread, nullptr, runTask, &task) == 0;
    if (!task.running) {
        work(context);
        task.finished.store(true, std::memory_order_relaxed);
    }
    return used++;
}

bool backgroundFinished(int handle)
{
    return !validHandle(handle) || tasks[handle].finished.load(std::memory_order_acquire);
}

void waitForBackground(int handle)
{
    if (!validHandle(handle) || !tasks[handle].running)
        return;
    pthread_join(tasks[handle].thread, nullptr);
    tasks[handle].running = false;
}

void waitForEither(int first, int second)
{
    pthread_mutex_lock(&endLock);
    while (!backgroundFinished(first) && !backgroundFinished(second))
        pthread_cond_wait(&ended, &endLock);
    pthread_mutex_unlock(&endLock);
}

int newMoment()
{
    if (momentsMade == momentCount)
        return -1;
    Moment &moment = moments[momentsMade];
    pthread_mutex_init(&moment.lock, nullptr);
    // Waited for against the monotonic clock, which a change of the time of
    // day does not move.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&moment.reachedCondition, &attributes);
    pthread_condattr_destroy(&attributes);
    moment.reached = false;
    return momentsMade++;
}

void reachMoment(int moment)
{
    if (!validMoment(moment))
        return;
    Moment &it = moments[moment];
    pthread_mutex_lock(&it.lock);
    it.reached = true;
    pthread_cond_broadcast(&it.reachedCondition);
    pthread_mutex_unlock(&it.lock);
}

void awaitMoment(int moment, unsigned timeoutMs)
{
    if (!validMoment(moment))
        return;
    Moment &it = moments[moment];
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += time_t(timeoutMs / 1000);
    until.tv_nsec += long(timeoutMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&it.lock);
    int result = 0;
    while (!it.reached && result == 0)
        result = pthread_cond_timedwait(&it.reachedCondition, &it.lock, &until);
    pthread_mutex_unlock(&it.lock);
}
