// What the platform gives the parallel read: the CPUs it may use, a read at
// a position of a file, and workers that run side by side
// (read_workers_posix.cpp, read_workers_win32.cpp).
#ifndef RAVELINTH_READ_WORKERS_H
#define RAVELINTH_READ_WORKERS_H

#include <cstdint>
#include <cstdio>

// CPUs this process may run on (its affinity mask, so taskset and cgroup
// cpusets count); 1 where that cannot be told.
int usableCpus();

// Reads exactly size bytes at offset of file, without moving its stream
// position. False when fewer arrive.
bool readFileAt(FILE *file, uint8_t *into, int64_t size, int64_t offset);

// Runs work(context, i) for every i below count: i = 0 on the calling
// thread, the others each on a thread of its own. An index whose thread
// cannot be started is run by the caller too. Returns when every one of
// them has ended.
void runOnWorkers(int count, void (*work)(void *context, int index), void *context);

#endif
