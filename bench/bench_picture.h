// What the benchmark's programs share: the pictures (what they hold, how
// they are written, how a loaded copy is checked against them without a
// second copy in memory), the command line, medians, the clock and where
// they lie.
#ifndef RAVELINTH_BENCH_PICTURE_H
#define RAVELINTH_BENCH_PICTURE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Row stride of a BMP row: a multiple of 4 bytes.
int64_t pictureStride(int64_t width, int bits);

// Writes a width x height picture of 8 (grey palette) or 24 bits to path
// and flushes it to disk, so that no write-back runs while it is timed.
bool writeBenchPicture(const std::string &path, int width, int height, int bits);

// How a loader handed the pixels back: where the bottom row starts, the
// step from one row to the next above it (negative for top-down buffers),
// and in which order the bytes of a 24-bit pixel are.
struct PixelView {
    const uint8_t *bottomRow;
    int64_t rowStep;
    int width;
    int height;
    int bits;
    bool redFirst;     // red, green, blue; else as in the file
    bool withPadding;  // row padding as in the file is part of the result
};

// True when every pixel (and the padding, where the view has it) holds what
// writeBenchPicture wrote; otherwise false, with the first difference in why.
bool checkPixels(const PixelView &view, std::string *why);

// The command line both benchmark programs take: [--smoke] WORKDIR RESULTDIR.
// False, after printing the usage, when it is anything else.
struct BenchArguments {
    bool smoke;
    std::string work;
    std::string results;
};
bool parseBenchArguments(int argc, char **argv, BenchArguments *args);

// The list a run works through: the smoke run's, or the full one.
template <typename T, size_t fullCount, size_t smokeCount>
std::vector<T> runList(const BenchArguments &args, const T (&full)[fullCount],
                       const T (&smoke)[smokeCount])
{
    return args.smoke ? std::vector<T>(smoke, smoke + smokeCount)
                      : std::vector<T>(full, full + fullCount);
}

// The middle of the values once sorted (of an even count, the upper of the
// two), or 0 for none.
template <typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T(0) : v[v.size() / 2];
}

// CLOCK_MONOTONIC in nanoseconds.
int64_t nowNs();

// The folder of the running program, where its helper programs are built.
std::string programDir();

#endif
