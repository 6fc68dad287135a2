// Reading a large picture's pixel data with several workers, each reading and
// reordering its own contiguous slice of rows.
#ifndef RAVELINTH_PARALLEL_READ_H
#define RAVELINTH_PARALLEL_READ_H

#include "read_pixels.h"

#include <cstdint>
#include <cstdio>

// More workers than this stop helping: past it the page allocator and the
// copy out of the page cache are the limit, not the CPUs (24-bit 8192 x 8192
// on 15 CPUs: 1 worker 108 ms, 4 workers 44 ms, 8 workers 30 ms, 10 to 15
// workers 22 to 67 ms, the spread growing with the count).
const int largestPixelWorkers = 8;

// Each worker reads at least this much: a worker's start, on a CPU that may
// first have to wake, costs about as much as reading 2 MiB, so smaller
// slices lose what they gain. Measured in fresh processes, medians of 15,
// against the sequential read: 24-bit 1672 x 1672 (8 MiB) on 2 workers
// 0.99x, 2048 x 2048 (12 MiB) on 3 workers 0.70x, 2365 x 2365 (16 MiB) on 4
// 0.60x, 4096 x 4096 on 8 0.40x; with 1 MiB slices (16 MiB on 8 workers,
// 4 MiB on 4) up to 1.3x slower.
const int64_t leastPixelSlice = int64_t(4) * 1024 * 1024;

// How many workers read size bytes of pixel data: one per leastPixelSlice
// of it, at most the CPUs this process may use and largestPixelWorkers; 1
// for anything below two slices.
int pixelWorkersFor(int64_t size);

// The first byte of slice index of count: slices are whole rows, as even in
// row count as they can be; the last slice ends at size and so also holds
// any bytes past the last row. Without rows (height or stride not positive)
// everything is one slice.
int64_t sliceStart(const PixelRows &rows, int64_t size, int count, int index);

// Reads size bytes at offset of file into pixels with workers workers, each
// doing as readPixels does for its slice, chunk bytes at a time, with pread:
// the stream's own position is not used. False, after every worker has
// ended, when any of them read fewer bytes than its slice.
bool readPixelsParallel(FILE *file, int64_t offset, uint8_t *pixels, int64_t size,
                        const PixelRows &rows, int64_t chunk, int workers);

// What the platform gives the parallel read (parallel_read_posix.cpp).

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
