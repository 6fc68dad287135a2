// libFuzzer target for the loader's chunked read, sequential and parallel:
// any row layout the loader can hand over, any chunk size, any worker count,
// any data. Files below the loader's real chunk size never cross a chunk
// boundary and files below its parallel threshold are read by one worker, so
// the boundaries and the slices are fuzzed here, against a plain row-by-row
// exchange of the same bytes; so is the turn of top-down rows on workers.
//
// Input: width and height (2 bytes each, signed, as the header stores them),
// chunk size (3 bytes, plus one), flags (bit 0: 24-bit; bits 1 to 4: the
// workers, 0 for the sequential read; bit 5: rows stored top-down, turned
// bottom-up after the read by as many workers), extra size (2 bytes), then
// the data the stream delivers.
#include "exchanged_rows.h"
#include "memory_file.h"
#include "parallel_read.h"
#include "pixel_buffer.h"
#include "read_pixels.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

MemoryFile stream;
const size_t paramBytes = 10;
// Below libFuzzer's -malloc_limit_mb=1 in run_fuzzer.sh.
const int64_t largestSize = int64_t(512) * 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    openMemoryFile(&stream, "pixels");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t inputSize)
{
    if (inputSize < paramBytes)
        return 0;
    const int64_t width = int16_t(uint16_t(input[0] | input[1] << 8));
    const int64_t height = int16_t(uint16_t(input[2] | input[3] << 8));
    const int64_t chunk = 1 + int64_t(input[4] | input[5] << 8 | input[6] << 16);
    const bool bgr = input[7] & 1;
    const int workers = input[7] >> 1 & 15;
    const bool topDown = (input[7] >> 5 & 1) != 0;
    const int64_t extra = input[8] | input[9] << 8;
    const uint8_t *data = input + paramBytes;
    const int64_t available = int64_t(inputSize - paramBytes);

    // The layouts the loader hands over: its stride, and a size at least the
    // rows' when both sides are positive, any positive size otherwise.
    const PixelRows rows = rowsOf(width, height, bgr);
    const int64_t size = width > 0 && height > 0 ? rows.stride * height + extra : 1 + extra;
    if (size > largestSize)
        return 0;

    rewriteMemoryFile(stream, data, size_t(available));
    FILE *file = fopen(stream.path, "rb");
    if (!file) {
        perror(stream.path);
        abort();
    }
    uint8_t *pixels = allocatePixels(size_t(size));
    if (!pixels)
        abort();
    const bool complete = workers == 0
                              ? readPixels(file, pixels, 0, size, rows, chunk)
                              : readPixelsParallel(file, 0, pixels, size, rows, chunk, workers);
    fclose(file);
    // As the loader does: only rows of a positive width are ever turned.
    const bool turned = complete && topDown && width > 0 && height > 0;
    if (turned)
        reverseRowsParallel(pixels, rows.stride, height, workers == 0 ? 1 : workers);

    if (complete != (available >= size)) {
        fprintf(stderr, "the read with %d workers said %s with %lld of %lld bytes\n", workers,
                complete ? "complete" : "short", (long long)available, (long long)size);
        abort();
    }
    if (complete) {
        std::vector<uint8_t> expected =
            exchangedRows(std::vector<uint8_t>(data, data + size), rows);
        if (turned)
            expected = turnedBottomUp(expected, rows.stride, height);
        if (memcmp(pixels, expected.data(), size_t(size)) != 0) {
            size_t at = 0;
            while (pixels[at] == expected[at])
                ++at;
            fprintf(stderr, "byte %zu is %u, not %u\n", at, pixels[at], expected[at]);
            abort();
        }
    }
    freePixels(pixels);
    return 0;
}
