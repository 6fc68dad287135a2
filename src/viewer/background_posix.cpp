// Background work on POSIX threads.
#include "background.h"

#include <pthread.h>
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

void *runTask(void *arg)
{
    Task *task = static_cast<Task *>(arg);
    task->work(task->context);
    // Released so that whoever sees it also sees what the work wrote.
    task->finished.store(true, std::memory_order_release);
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
