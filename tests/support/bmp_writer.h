// A small BMP writer for the sample generator and the test fixtures, and the
// files' bytes in and out. Every header field can be set on its own, so that
// malformed files are as easy to make as good ones.
#ifndef RAVELINTH_BMP_WRITER_H
#define RAVELINTH_BMP_WRITER_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct BmpFields {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t infoSize = 40;  // 124 for the V5 header common writers produce
    uint32_t paletteEntries = 0;
    int64_t offBits = -1;    // -1: right after the headers and the palette
    int64_t sizeImage = -1;  // -1: the size of the pixel data given
};

// The fields most files differ in; the rest keep BmpFields' defaults.
inline BmpFields bmpFields(int32_t width, int32_t height, uint16_t bitCount = 24,
                           int64_t sizeImage = -1)
{
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bitCount = bitCount;
    f.sizeImage = sizeImage;
    return f;
}

inline void putLe(std::vector<uint8_t> &out, size_t at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Stride of a row as BMP stores it: a multiple of 4 bytes.
inline size_t bmpStride(int width, int bitCount)
{
    return (size_t(width) * size_t(bitCount) + 31) / 32 * 4;
}

// Headers, a grey palette when asked for one, then data exactly as given.
inline std::vector<uint8_t> makeBmp(const BmpFields &f, const std::vector<uint8_t> &data)
{
    const size_t headers = 14 + size_t(f.infoSize);
    const size_t start = headers + 4 * size_t(f.paletteEntries);
    const size_t dataAt = f.offBits >= 0 && size_t(f.offBits) > start ? size_t(f.offBits) : start;
    std::vector<uint8_t> out(dataAt + data.size(), 0);
    out[0] = 'B';
    out[1] = 'M';
    putLe(out, 2, out.size(), 4);
    putLe(out, 10, f.offBits >= 0 ? uint64_t(f.offBits) : start, 4);
    putLe(out, 14, f.infoSize, 4);
    putLe(out, 18, uint32_t(f.width), 4);
    putLe(out, 22, uint32_t(f.height), 4);
    putLe(out, 26, 1, 2);
    putLe(out, 28, f.bitCount, 2);
    putLe(out, 30, f.compression, 4);
    putLe(out, 34, f.sizeImage >= 0 ? uint64_t(f.sizeImage) : data.size(), 4);
    putLe(out, 38, 2835, 4);
    putLe(out, 42, 2835, 4);
    putLe(out, 46, f.paletteEntries, 4);
    for (uint32_t i = 0; i < f.paletteEntries; ++i) {
        const size_t at = headers + size_t(4) * i;
        out[at] = out[at + 1] = out[at + 2] = uint8_t(i);
    }
    if (!data.empty())
        std::copy(data.begin(), data.end(), out.begin() + long(dataAt));
    return out;
}

// Bytes that all differ from their neighbours, so that a swapped, shifted or
// skipped byte shows (pixels and padding alike).
inline std::vector<uint8_t> distinctBytes(size_t count)
{
    std::vector<uint8_t> data(count);
    for (size_t i = 0; i < count; ++i)
        data[i] = uint8_t(i * 7 + 3);
    return data;
}

// Bytes in which no two neighbours are equal and which do not repeat every
// 256 bytes as distinctBytes does, so that a piece read to the wrong place,
// even a multiple of 256 bytes away, shows.
inline std::vector<uint8_t> patterned(size_t count)
{
    std::vector<uint8_t> data(count);
    for (size_t i = 0; i < count; ++i)
        data[i] = uint8_t(i * 31 + 7 + (i >> 9));
    return data;
}

inline bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // An empty vector's data() may be null, which fwrite must not be given.
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

// Everything left in a stream (a file, a pipe).
inline std::vector<uint8_t> readStream(FILE *stream)
{
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, stream)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    return bytes;
}

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> readBytes(const std::string &path)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::vector<uint8_t> bytes = readStream(file);
    fclose(file);
    return bytes;
}

#endif
