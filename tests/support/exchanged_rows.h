// The loader's buffer as its rules state it, worked out the plain way (row
// by row, pixel by pixel), for the tests and the fuzzer to compare with.
#ifndef RAVELINTH_EXCHANGED_ROWS_H
#define RAVELINTH_EXCHANGED_ROWS_H

#include "bmp_writer.h"
#include "read_pixels.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The rows the loader hands its read for width x height pixels: its stride
// (a multiple of 4 bytes), and 24-bit pixels to exchange when bgr is set.
inline PixelRows rowsOf(int64_t width, int64_t height, bool bgr)
{
    const int64_t stride = (width * (bgr ? 3 : 1) + 3) / 4 * 4;
    return {width, height, stride, bgr};
}

// data as read, with the first and third byte exchanged in each pixel of
// 24-bit rows 0 .. height - 1 (at multiples of stride, pixels 0 .. width - 1)
// whose three bytes lie inside data; padding and what follows the rows stay
// as read.
inline std::vector<uint8_t> exchangedRows(std::vector<uint8_t> data, const PixelRows &rows)
{
    if (!rows.bgr)
        return data;
    for (int64_t row = 0; row < rows.height; ++row)
        for (int64_t x = 0; x < rows.width; ++x) {
            const size_t at = size_t(row * rows.stride + 3 * x);
            if (at + 3 <= data.size())
                std::swap(data[at], data[at + 2]);
        }
    return data;
}

// The same for a bottom-up 24-bit BMP of width x height.
inline std::vector<uint8_t> exchanged(std::vector<uint8_t> data, int width, int height)
{
    return exchangedRows(std::move(data), rowsOf(width, height, true));
}

// A top-down file's data as the loader leaves it: its first rows rows of
// stride bytes in the reverse order, bottom-up; what follows them stays last.
inline std::vector<uint8_t> turnedBottomUp(const std::vector<uint8_t> &data, int64_t stride,
                                           int64_t rows)
{
    std::vector<uint8_t> out = data;
    for (int64_t row = 0; row < rows; ++row)
        std::copy(data.begin() + row * stride, data.begin() + (row + 1) * stride,
                  out.begin() + (rows - 1 - row) * stride);
    return out;
}

#endif
