#include "parallel_read.h"
#include "pixel_buffer.h"
#include "pixel_order.h"
#include "read_workers.h"

#include <algorithm>
#include <atomic>

namespace {

struct ParallelRead {
    FILE *file;
    int64_t offset;
    uint8_t *pixels;
    int64_t size;
    PixelRows rows;
    int64_t chunk;
    int workers;
    std::atomic<bool> failed;
};

// One worker's slice, read and reordered a chunk at a time as readPixels
// does, so that each chunk is still in this CPU's cache when it is swapped.
void readSlice(void *context, int index)
{
    ParallelRead &read = *static_cast<ParallelRead *>(context);
    const int64_t end = sliceStart(read.rows, read.size, read.workers, index + 1);
    int64_t done = sliceStart(read.rows, read.size, read.workers, index);
    int64_t swapped = done;
    while (done < end) {
        // Another worker's short read has already failed the load.
        if (read.failed.load(std::memory_order_relaxed))
            return;
        const int64_t n = std::min(read.chunk, end - done);
        prefaultPixels(read.pixels + done, n);
        if (!readFileAt(read.file, read.pixels + done, n, read.offset + done)) {
            read.failed.store(true, std::memory_order_relaxed);
            return;
        }
        done += n;
        if (read.rows.bgr)
            swapped = swapPixelsBelow(read.pixels, read.rows, swapped, done);
    }
}

struct RowReversal {
    uint8_t *pixels;
    int64_t stride;
    int64_t rows;
    int workers;
};

// One worker's share of the mirrored pairs: no row belongs to two of them.
void reverseShare(void *context, int index)
{
    const RowReversal &reversal = *static_cast<const RowReversal *>(context);
    // Below 2^14 pairs and 2^7 workers: the products cannot overflow.
    const int64_t pairs = reversal.rows / 2;
    exchangeMirroredRows(reversal.pixels, reversal.stride, reversal.rows,
                         pairs * index / reversal.workers, pairs * (index + 1) / reversal.workers);
}

}  // namespace

int pixelWorkersFor(int64_t size)
{
    const int64_t slices = size / leastPixelSlice;
    if (slices < 2)
        return 1;
    return int(std::min<int64_t>(slices, std::min(usableCpus(), largestPixelWorkers)));
}

int64_t sliceStart(const PixelRows &rows, int64_t size, int count, int index)
{
    if (index <= 0)
        return 0;
    if (index >= count || rows.height <= 0 || rows.stride <= 0)
        return size;
    // Below 2^15 rows and 2^7 workers: the product cannot overflow.
    return std::min(size, rows.height * index / count * rows.stride);
}

// pixels is written by the workers, through the ParallelRead they share.
bool readPixelsParallel(FILE *file, int64_t offset,
                        uint8_t *pixels,  // NOLINT(readability-non-const-parameter)
                        int64_t size, const PixelRows &rows, int64_t chunk, int workers)
{
    ParallelRead read{file, offset, pixels, size, rows, chunk, workers, {false}};
    runOnWorkers(workers, readSlice, &read);
    return !read.failed.load();
}

// pixels is written by the workers, through the RowReversal they share.
void reverseRowsParallel(uint8_t *pixels,  // NOLINT(readability-non-const-parameter)
                         int64_t stride, int64_t rows, int workers)
{
    RowReversal reversal{pixels, stride, rows, workers};
    runOnWorkers(workers, reverseShare, &reversal);
}

bool readPixelData(FILE *file, bool regularFile, int64_t offset, uint8_t *pixels, int64_t done,
                   int64_t size, const PixelRows &rows, int64_t chunk)
{
    const int workers = regularFile ? pixelWorkersFor(size) : 1;
    if (workers <= 1)
        return readPixels(file, pixels, done, size, rows, chunk);
    // In pieces of pixelChunk even where one read would do (8-bit data): a
    // piece's pages are still in the cache when the read overwrites their
    // zeroes, which saves the workers a trip to memory they all share
    // (bench_loads's large 8-bit pictures on all CPUs).
    return readPixelsParallel(file, offset, pixels, size, rows, std::min(chunk, pixelChunk),
                              workers);
}
