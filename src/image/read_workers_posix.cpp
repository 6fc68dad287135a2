// The parallel read's threads, CPU count and positioned reads, on POSIX.
#include "read_workers.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct Worker {
    void (*work)(void *, int);
    void *context;
    int index;
};

void *runWorker(void *arg)
{
    const Worker *worker = static_cast<const Worker *>(arg);
    worker->work(worker->context, worker->index);
    return nullptr;
}

}  // namespace

int usableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

bool readFileAt(FILE *file, uint8_t *into, int64_t size, int64_t offset)
{
    const int fd = fileno(file);
    while (size > 0) {
        const ssize_t n = pread(fd, into, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into += n;
        offset += n;
        size -= n;
    }
    return true;
}

void runOnWorkers(int count, void (*work)(void *, int), void *context)
{
    // A fixed table, so that nothing is allocated; indices past it, like
    // those whose thread cannot start, are run here.
    const int most = 64;
    Worker workers[most];
    pthread_t threads[most];
    bool started[most] = {};
    for (int i = 1; i < count && i < most; ++i) {
        workers[i] = {work, context, i};
        started[i] = pthread_create(&threads[i], nullptr, runWorker, &workers[i]) == 0;
    }
    work(context, 0);
    for (int i = 1; i < count; ++i)
        if (i >= most || !started[i])
            work(context, i);
    for (int i = 1; i < count && i < most; ++i)
        if (started[i])
            pthread_join(threads[i], nullptr);
}
