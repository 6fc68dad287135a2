// Work beside start-up on POSIX threads.
#include "alongside.h"

#include <pthread.h>

namespace {

struct Task {
    void (*work)(void *);
    void *context;
    pthread_t thread;
    bool started;
};

// Start-up runs two such works (the load and the question); a few more
// slots cost nothing.
const int slotCount = 4;
Task tasks[slotCount];
int used;

void *runTask(void *arg)
{
    const Task *task = static_cast<const Task *>(arg);
    task->work(task->context);
    return nullptr;
}

}  // namespace

int startAlongside(void (*work)(void *), void *context)
{
    if (used == slotCount) {
        work(context);
        return -1;
    }
    Task &task = tasks[used];
    task = {work, context, pthread_t(), false};
    task.started = pthread_create(&task.thread, nullptr, runTask, &task) == 0;
    if (!task.started)
        work(context);
    return used++;
}

void finishAlongside(int handle)
{
    if (handle < 0 || handle >= used || !tasks[handle].started)
        return;
    pthread_join(tasks[handle].thread, nullptr);
    tasks[handle].started = false;
}
