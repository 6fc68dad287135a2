/*
 * Generates benchmark pictures from a formula and checks a loader's pixels by computing the same
 * bytes again, so the original is never kept. Writer and checker both cut their rows from
 * referenceRow at rowShift and take padding from paddingByte, so a change to these helpers alters
 * the files and the check together. Both count y from the bottom row, the first in the file.
 * Helpers for arguments, time and the program's folder follow.
 */
#include "bench_picture.h"
#include "bmp_writer.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Byte c of pixel (x, y) is code((x + rowShift(y)) * bytes + c): every row
// is a window of one long reference row, shifted by whole pixels, so that a
// check is one memcmp a row and needs no second picture in memory.
namespace {

uint8_t code(int64_t i)
{
    return uint8_t(i * 167 + 13);
}

// Stays within 0 to 255, which is why referenceRow has 256 spare pixels. The second term separates
// rows 256 apart: row 0 shifts by 0, row 256 by 31.
int64_t rowShift(int64_t y)
{
    return (y * 97 + y / 256 * 31) % 256;
}

uint8_t paddingByte(int64_t y, int64_t k)
{
    return uint8_t(0xA5 ^ (y * 3 + k));
}

// Bytes of a long row of width + 256 pixels, in file order or with the
// first and third byte of each 24-bit pixel exchanged.
std::vector<uint8_t> referenceRow(int width, int bits, bool redFirst)
{
    const int64_t bytes = bits / 8;
    std::vector<uint8_t> row(size_t((int64_t(width) + 256) * bytes));
    for (size_t i = 0; i < row.size(); ++i) {
        const int64_t c = int64_t(i) % bytes;
        // Mirrors the index within its pixel: i = 3 reads source 5, i = 5 reads 3, and the middle
        // byte stays.
        const int64_t source = bytes == 3 && redFirst ? int64_t(i) - c + (2 - c) : int64_t(i);
        row[i] = code(source);
    }
    return row;
}

}  // namespace

int64_t pictureStride(int64_t width, int bits)
{
    // For 5 pixels of 24 bits, 15 bytes become (15 + 3) / 4 * 4 = 16.
    return (width * bits / 8 + 3) / 4 * 4;
}

bool writeBenchPicture(const std::string &path, int width, int height, int bits)
{
    const int64_t stride = pictureStride(width, bits);
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bitCount = uint16_t(bits);
    f.paletteEntries = bits == 8 ? 256 : 0;
    f.sizeImage = stride * height;
    std::vector<uint8_t> header = makeBmp(f, {});
    // The header was built without pixels, so the file size at offset 2 is set here to include
    // them.
    putLe(header, 2, uint64_t(header.size()) + uint64_t(stride) * uint64_t(height), 4);

    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(header.data(), 1, header.size(), file) == header.size();
    const std::vector<uint8_t> reference = referenceRow(width, bits, false);
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    const int64_t bytes = int64_t(width) * (bits / 8);
    for (int64_t y = 0; y < height && ok; ++y) {
        memcpy(row.data(), reference.data() + rowShift(y) * (bits / 8), size_t(bytes));
        for (int64_t k = bytes; k < stride; ++k)
            row[size_t(k)] = paddingByte(y, k - bytes);
        ok = fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    // fflush must precede fsync, which sees only what has left stdio's buffer. With ok on the
    // right, each call runs even after a failure.
    ok = fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    return fclose(file) == 0 && ok;
}

bool checkPixels(const PixelView &view, std::string *why)
{
    if (!view.bottomRow) {
        *why = "no pixels";
        return false;
    }
    const int64_t bytes = int64_t(view.width) * (view.bits / 8);
    const int64_t padding = pictureStride(view.width, view.bits) - bytes;
    const std::vector<uint8_t> reference = referenceRow(view.width, view.bits, view.redFirst);
    for (int64_t y = 0; y < view.height; ++y) {
        const uint8_t *row = view.bottomRow + y * view.rowStep;
        if (memcmp(row, reference.data() + rowShift(y) * (view.bits / 8), size_t(bytes)) != 0) {
            *why = "row " + std::to_string(y) + " from the bottom differs";
            return false;
        }
        for (int64_t k = 0; view.withPadding && k < padding; ++k)
            if (row[bytes + k] != paddingByte(y, k)) {
                *why = "padding of row " + std::to_string(y) + " differs";
                return false;
            }
    }
    return true;
}

bool parseBenchArguments(int argc, char **argv, BenchArguments *args)
{
    int arg = 1;
    args->smoke = argc > 1 && strcmp(argv[1], "--smoke") == 0;
    if (args->smoke)
        ++arg;
    if (argc - arg != 2) {
        fprintf(stderr, "usage: %s [--smoke] WORKDIR RESULTDIR\n", argv[0]);
        return false;
    }
    args->work = argv[arg];
    args->results = argv[arg + 1];
    return true;
}

int64_t nowNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string programDir()
{
    char path[4096];
    // readlink adds no terminator, so one byte is kept free for it.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = 0;
    std::string s(path);
    return s.substr(0, s.rfind('/'));
}
