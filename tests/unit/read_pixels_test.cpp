// The chunked read: whatever the chunk size, the buffer ends up as one read
// followed by one pass over the rows would leave it.
#include "exchanged_rows.h"
#include "platform_support.h"
#include "read_pixels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads size bytes through the chunked reader from a stream holding file.
bool readThrough(const std::vector<uint8_t> &file, int64_t size, const PixelRows &rows,
                 int64_t chunk, std::vector<uint8_t> *out)
{
    FILE *stream = streamHolding(file);
    if (!stream)
        return false;
    out->assign(size_t(size), 0);
    const bool ok = readPixels(stream, out->data(), 0, size, rows, chunk);
    fclose(stream);
    return ok;
}

TEST(ReadPixels, AnyChunkSizeGivesTheWholeReadResult)
{
    bool splitPixel = false, splitPadding = false;
    for (bool bgr : {true, false})
        for (int64_t width : {1, 2, 3, 4, 5, 6, 7, 17, 33, 70})
            for (int64_t height : {1, 3})
                for (int64_t extra : {0, 5}) {
                    const PixelRows rows = rowsOf(width, height, bgr);
                    const int64_t size = rows.stride * height + extra;
                    const std::vector<uint8_t> file = patterned(size_t(size));
                    const std::vector<uint8_t> want = exchangedRows(file, rows);
                    for (int64_t chunk : {int64_t(1), int64_t(2), int64_t(3), int64_t(4),
                                          int64_t(5), int64_t(7), int64_t(13), rows.stride - 1,
                                          rows.stride + 1, int64_t(64), size, size + 100}) {
                        if (chunk < 1)
                            continue;
                        SCOPED_TRACE((bgr ? "24-bit " : "8-bit ") + std::to_string(width) + "x" +
                                     std::to_string(height) + " +" + std::to_string(extra) +
                                     ", chunk " + std::to_string(chunk));
                        std::vector<uint8_t> got;
                        ASSERT_TRUE(readThrough(file, size, rows, chunk, &got));
                        ASSERT_EQ(got, want);
                        for (int64_t end = chunk; bgr && end < size; end += chunk) {
                            const int64_t inRow = end % rows.stride;
                            splitPixel |= inRow < 3 * width && inRow % 3 != 0;
                            splitPadding |= inRow > 3 * width;
                        }
                    }
                }
    // The table is only worth its name if chunks do end in those places.
    EXPECT_TRUE(splitPixel);
    EXPECT_TRUE(splitPadding);
}

// Data that stops inside a pixel: the pixels before it are exchanged, the
// cut one stays as read.
TEST(ReadPixels, OnlyWholePixelsAreExchanged)
{
    const PixelRows rows = rowsOf(5, 2, true);
    for (int64_t size : {rows.stride + 4, rows.stride + 5, rows.stride + 6}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::vector<uint8_t> file = patterned(size_t(size));
        for (int64_t chunk : {int64_t(1), int64_t(4), size}) {
            std::vector<uint8_t> got;
            ASSERT_TRUE(readThrough(file, size, rows, chunk, &got));
            EXPECT_EQ(got, exchangedRows(file, rows));
        }
    }
}

TEST(ReadPixels, ShortStreamIsAFailure)
{
    const PixelRows rows = rowsOf(7, 4, true);
    const int64_t size = rows.stride * rows.height;
    const std::vector<uint8_t> all = patterned(size_t(size));
    // One byte short inside a chunk, and short by whole chunks.
    for (int64_t held : {size - 1, int64_t(16), int64_t(1)}) {
        for (int64_t chunk : {int64_t(16), size}) {
            SCOPED_TRACE("holds " + std::to_string(held) + ", chunk " + std::to_string(chunk));
            const std::vector<uint8_t> file(all.begin(), all.begin() + held);
            std::vector<uint8_t> got;
            EXPECT_FALSE(readThrough(file, size, rows, chunk, &got));
        }
    }
}

}  // namespace
