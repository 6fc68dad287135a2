// The parallel read on Windows: one worker, so that the loader keeps its
// sequential read there; the calls below only keep the shared code whole.
#include "read_workers.h"

#include <cstdio>

int usableCpus()
{
    return 1;
}

// With one worker at a time only: the stream's position is used and moved.
bool readFileAt(FILE *file, uint8_t *into, int64_t size, int64_t offset)
{
    return _fseeki64(file, offset, SEEK_SET) == 0 &&
           fread(into, 1, size_t(size), file) == size_t(size);
}

// Every index in turn, on the caller: no thread is started.
void runOnWorkers(int count, void (*work)(void *, int), void *context)
{
    for (int i = 0; i < count; ++i)
        work(context, i);
}
