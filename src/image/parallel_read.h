// Reading a large picture's pixel data with several workers, each reading and
// reordering its own contiguous slice of rows.
#ifndef RAVELINTH_PARALLEL_READ_H
#define RAVELINTH_PARALLEL_READ_H

#include "read_pixels.h"

#include <cstdint>
#include <cstdio>

// More workers than this stop helping: past it the page allocator and the
// copy out of the page cache are the limit, not the CPUs (measured in
// bench/run.sh: on 15 CPUs a 24-bit 8192 x 8192 load takes the same time
// with 8 workers as with 15).
const int largestPixelWorkers = 8;

// Pixel data below this is read by the caller alone: starting and joining a
// thread costs about as much as reading 2 MiB, and below 4 MiB the parallel
// read was no faster than the sequential one (bench/run.sh).
const int64_t smallestParallelRead = int64_t(4) * 1024 * 1024;

// How many workers read size bytes of pixel data: 1 below
// smallestParallelRead, else the CPUs this process may use, at most
// largestPixelWorkers.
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
