// What a load must give: its result code and what that code leaves in the
// record. For the loader's tests and its fuzzer alike.
#ifndef RAVELINTH_LOAD_OUTCOME_H
#define RAVELINTH_LOAD_OUTCOME_H

#include "bitmap_image.h"

#include <cstdint>
#include <string>
#include <vector>

// Only the fields the code gives a meaning: none for LOAD_ERR_OPEN and
// LOAD_ERR_HEADER; the depth byte for LOAD_ERR_DEPTH; the header's width,
// height and depth for LOAD_ERR_DATA; those and the pixels for LOAD_OK.
struct LoadOutcome {
    int code;
    int16_t width;
    int16_t height;
    uint8_t bitsPerPixel;
    std::vector<uint8_t> pixels;  // the buffer's first bytes; empty: not compared
};

inline LoadOutcome refusedOpen()
{
    return {LOAD_ERR_OPEN, 0, 0, 0, {}};
}

inline LoadOutcome refusedHeader()
{
    return {LOAD_ERR_HEADER, 0, 0, 0, {}};
}

inline LoadOutcome refusedDepth(uint8_t bitsPerPixel)
{
    return {LOAD_ERR_DEPTH, 0, 0, bitsPerPixel, {}};
}

inline LoadOutcome refusedData(int16_t width, int16_t height, uint8_t bitsPerPixel)
{
    return {LOAD_ERR_DATA, width, height, bitsPerPixel, {}};
}

inline LoadOutcome loaded(int16_t width, int16_t height, uint8_t bitsPerPixel,
                          std::vector<uint8_t> pixels)
{
    return {LOAD_OK, width, height, bitsPerPixel, std::move(pixels)};
}

// Values no load writes, so that a field left alone can be told apart.
inline BitmapImage sentinelRecord()
{
    BitmapImage r{};
    r.format = 0x4242;
    r.width = 77;
    r.height = 88;
    r.bitsPerPixel = 99;
    return r;
}

// "" when record holds what a load with the outcome's code leaves in a
// record that held before; else the first field that is wrong.
inline std::string recordProblem(const BitmapImage &before, const LoadOutcome &want,
                                 const BitmapImage &record)
{
    BitmapImage expected = before;
    switch (want.code) {
    case LOAD_OK:
        expected.format = want.bitsPerPixel == 8 ? bitmapFormatLuminance : bitmapFormatRgb;
        [[fallthrough]];
    case LOAD_ERR_DATA:
        expected.width = want.width;
        expected.height = want.height;
        [[fallthrough]];
    case LOAD_ERR_DEPTH:
        expected.bitsPerPixel = want.bitsPerPixel;
        break;
    default:
        break;
    }
    const auto differs = [](const char *field, long seen, long wanted) {
        return std::string(field) + " is " + std::to_string(seen) + ", not " +
               std::to_string(wanted);
    };
    if (record.format != expected.format)
        return differs("format", long(record.format), long(expected.format));
    if (record.width != expected.width)
        return differs("width", record.width, expected.width);
    if (record.height != expected.height)
        return differs("height", record.height, expected.height);
    if (record.bitsPerPixel != expected.bitsPerPixel)
        return differs("bitsPerPixel", record.bitsPerPixel, expected.bitsPerPixel);
    if (want.code != LOAD_OK)
        return record.pixels == before.pixels ? "" : "pixels changed by a failed load";
    if (record.pixels == nullptr)
        return "no pixels after a success";
    for (size_t i = 0; i < want.pixels.size(); ++i)
        if (record.pixels[i] != want.pixels[i])
            return differs("pixel byte", record.pixels[i], want.pixels[i]) + " at " +
                   std::to_string(i);
    return "";
}

#endif
