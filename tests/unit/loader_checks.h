// What the loader's tests check on every platform: records before and after
// a load, the bytes a 24-bit load must give, and the reach of the drawing.
#ifndef RAVELINTH_LOADER_CHECKS_H
#define RAVELINTH_LOADER_CHECKS_H

#include "bitmap_image.h"
#include "bmp_writer.h"
#include "drawn_bytes.h"
#include "platform_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

inline std::string tempPath(const char *name)
{
    const char *base = getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/ravelinth-" + std::to_string(getpid()) +
           "-" + name + ".bmp";
}

inline std::vector<uint8_t> readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Values a record holds before a load, so that "unchanged" can be seen.
inline BitmapImage sentinelRecord()
{
    BitmapImage r{};
    r.format = 0x4242;
    r.width = 77;
    r.height = 88;
    r.bitsPerPixel = 99;
    return r;
}

// What a 24-bit buffer must hold after the load: the first and third byte of
// each pixel exchanged, padding and trailing bytes as read.
inline std::vector<uint8_t> exchanged(std::vector<uint8_t> data, int width, int height)
{
    const size_t stride = bmpStride(width, 24);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            std::swap(data[size_t(row) * stride + 3 * size_t(x)],
                      data[size_t(row) * stride + 3 * size_t(x) + 2]);
    return data;
}

struct LoadCase {
    std::string name;
    std::vector<uint8_t> file;
    int code;
    // The header's values as the loader must store them.
    int16_t width;
    int16_t height;
    uint8_t bits;
    std::vector<uint8_t> pixels;  // after LOAD_OK
};

inline void PrintTo(const LoadCase &c, std::ostream *out)
{
    *out << c.name;
}

inline BmpFields fields(int32_t width, int32_t height, uint16_t bits = 24)
{
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bitCount = bits;
    return f;
}

// The record after each outcome, field by field.
inline void expectRecord(const LoadCase &c, const BitmapImage &r)
{
    const BitmapImage before = sentinelRecord();
    switch (c.code) {
    case LOAD_OK:
        EXPECT_EQ(r.format, c.bits == 8 ? uint32_t(GL_LUMINANCE) : uint32_t(GL_RGB));
        break;
    case LOAD_ERR_DATA:
        EXPECT_EQ(r.format, before.format);
        break;
    default:
        EXPECT_EQ(r.format, before.format);
        EXPECT_EQ(r.width, before.width);
        EXPECT_EQ(r.height, before.height);
        EXPECT_EQ(r.bitsPerPixel, c.code == LOAD_ERR_DEPTH ? c.bits : before.bitsPerPixel);
        EXPECT_EQ(r.pixels, nullptr);
        return;
    }
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    EXPECT_EQ(r.bitsPerPixel, c.bits);
    if (c.code != LOAD_OK) {
        EXPECT_EQ(r.pixels, nullptr);
        return;
    }
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(r.pixels, r.pixels + c.pixels.size()), c.pixels);
}

// Touches every byte glDrawPixels would read from a loaded record, so that a
// buffer shorter than the drawing's view is an overread in the sanitizer
// build; the usable size (exact under ASan) must cover it everywhere.
inline void expectDrawable(const BitmapImage &r)
{
    const int64_t drawn = drawnBytes(r);
    if (drawn == 0)
        return;
    ASSERT_NE(r.pixels, nullptr);
    EXPECT_GE(int64_t(pixelsUsableSize(r.pixels)), drawn);
    volatile uint32_t sum = 0;
    for (int64_t i = 0; i < drawn; ++i)
        sum = sum + r.pixels[i];
}

#endif
