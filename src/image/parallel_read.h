// Reading a large picture's pixel data with several workers, each reading and
// reordering its own contiguous slice of rows.
#ifndef RAVELINTH_PARALLEL_READ_H
#define RAVELINTH_PARALLEL_READ_H

#include "read_pixels.h"

#include <cstdint>
#include <cstdio>

// More workers than this stop helping: past it the page allocator and the
// copy out of the page cache are the limit, not the CPUs, and the times
// spread wider with every worker added. bench_loads (bench/bench_loads.cpp)
// times the loads on all CPUs, where this limit holds, against 1, 2 and 4.
const int largestPixelWorkers = 8;

// Each worker reads at least this much: a worker's start, on a CPU that may
// first have to wake, costs as much as reading a good part of a slice, so
// smaller slices lose what they gain. bench_loads's goal that pictures below
// 4096 x 4096 load no slower on all CPUs than on one holds it to this.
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

// Reverses the order of rows rows of stride bytes at pixels, the first row
// becoming the last, with workers workers each exchanging its share of the
// mirrored pairs: a top-down file's rows turned bottom-up.
void reverseRowsParallel(uint8_t *pixels, int64_t stride, int64_t rows, int workers);

// The loader's read of size bytes of pixel data at offset of file: from a
// regular file large enough to gain, on several CPUs at once with
// readPixelsParallel; otherwise as readPixels, the stream standing at
// offset + done, after the first done bytes that the caller has put in
// pixels already. regularFile is what the loader found when it checked the
// file's size: only such a file can be read at any offset by several
// readers, and the parallel read reads all size bytes itself.
bool readPixelData(FILE *file, bool regularFile, int64_t offset, uint8_t *pixels, int64_t done,
                   int64_t size, const PixelRows &rows, int64_t chunk);

#endif
