// libFuzzer target for the loader's chunked read: any row layout the loader
// can hand over, any chunk size, any data. Files below the loader's real
// chunk size never cross a chunk boundary, so the boundaries are fuzzed here,
// against a plain row-by-row exchange of the same bytes.
//
// Input: width and height (2 bytes each, signed, as the header stores them),
// chunk size (3 bytes, plus one), flags (bit 0: 24-bit), extra size (2 bytes),
// then the data the stream delivers.
#include "memory_file.h"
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

// The exchange as the loader's rules state it: rows 0 .. height - 1 at
// multiples of stride, pixels 0 .. width - 1 in each, only those whose three
// bytes lie inside the size read.
void exchangeRowByRow(std::vector<uint8_t> &data, const PixelRows &rows)
{
    if (rows.width <= 0)
        return;
    const int64_t size = int64_t(data.size());
    for (int64_t row = 0; row < rows.height; ++row)
        for (int64_t x = 0; x < rows.width; ++x) {
            const int64_t at = row * rows.stride + 3 * x;
            if (at + 2 < size) {
                const uint8_t first = data[size_t(at)];
                data[size_t(at)] = data[size_t(at) + 2];
                data[size_t(at) + 2] = first;
            }
        }
}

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
    const int64_t extra = input[8] | input[9] << 8;
    const uint8_t *data = input + paramBytes;
    const int64_t available = int64_t(inputSize - paramBytes);

    // The layouts the loader hands over: its stride, and a size at least the
    // rows' when both sides are positive, any positive size otherwise.
    const int64_t stride = (width * (bgr ? 3 : 1) + 3) / 4 * 4;
    const int64_t size = width > 0 && height > 0 ? stride * height + extra : 1 + extra;
    if (size > largestSize)
        return 0;
    const PixelRows rows = {width, height, stride, bgr};

    rewriteMemoryFile(stream, data, size_t(available));
    FILE *file = fopen(stream.path, "rb");
    if (!file) {
        perror(stream.path);
        abort();
    }
    uint8_t *pixels = allocatePixels(size_t(size));
    if (!pixels)
        abort();
    const bool complete = readPixels(file, pixels, 0, size, rows, chunk);
    fclose(file);

    if (complete != (available >= size)) {
        fprintf(stderr, "readPixels said %s with %lld of %lld bytes\n",
                complete ? "complete" : "short", (long long)available, (long long)size);
        abort();
    }
    if (complete) {
        std::vector<uint8_t> expected(data, data + size);
        if (bgr)
            exchangeRowByRow(expected, rows);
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
