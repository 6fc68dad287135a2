// The loader's platform functions, on each platform: the pixel buffer's
// alignment and the stream sizes the loader checks a header against.
#include "pixel_buffer.h"
#include "platform_support.h"
#include "stream_size.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(PixelBuffer, PageAlignedAndUsableToItsEnd)
{
    for (const int64_t size : {int64_t(1), int64_t(4095), int64_t(4097), int64_t(3) << 20}) {
        SCOPED_TRACE(size);
        uint8_t *p = allocatePixels(size_t(size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
        EXPECT_GE(pixelsUsableSize(p), size_t(size));
        prefaultPixels(p, size);
        p[0] = 1;
        p[size - 1] = 2;
        freePixels(p);
    }
    freePixels(nullptr);
}

// A regular file: what lies past the offset, never negative; sizes past
// 4 GiB whole, which a 32-bit size would wrap.
TEST(StreamSize, RegularFileFromAnyOffset)
{
    const int64_t big = (int64_t(5) << 30) + 7;
    const struct {
        const char *name;
        int64_t size;
        int64_t offset;
        int64_t want;
    } cases[] = {{"middle", 100, 54, 46},
                 {"at_end", 100, 100, 0},
                 {"past_end", 100, 101, 0},
                 {"empty", 0, 0, 0},
                 {"5_GiB", big, 54, big - 54},
                 {"5_GiB_past_4_GiB", big, int64_t(1) << 32, big - (int64_t(1) << 32)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(c.name);
        ASSERT_TRUE(makeFileOfSize(path, c.size));
        FILE *file = fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(streamBytesFrom(file, c.offset), c.want);
        fclose(file);
        remove(path.c_str());
    }
}

// A pipe cannot tell what it will still deliver.
TEST(StreamSize, PipeIsUnknown)
{
    FILE *stream = pipeHolding(std::vector<uint8_t>(100, 7));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(streamBytesFrom(stream, 0), -1);
    EXPECT_EQ(streamBytesFrom(stream, 54), -1);
    fclose(stream);
}

}  // namespace
