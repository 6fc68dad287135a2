// The loader on pipes, whose size cannot be known beforehand and which cannot
// seek: a picture read through a pipe gives exactly what the same bytes give
// from a regular file, and one that ends early is found by the read itself.
#include "bitmap_header.h"
#include "bitmap_image.h"
#include "bmp_writer.h"
#include "exchanged_rows.h"
#include "load_outcome.h"
#include "special_files.h"
#include "temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The bytes the loader read into the buffer: the data size the header
// gives, all of it, not only what drawing would look at.
std::vector<uint8_t> loadedBytes(const BitmapImage &r, const std::vector<uint8_t> &file)
{
    if (!r.pixels || file.size() < size_t(bitmapHeaderSize))
        return {};
    const PixelLayout layout = pixelLayout(parseBitmapHeader(file.data()));
    return std::vector<uint8_t>(r.pixels, r.pixels + layout.dataSize);
}

struct Outcome {
    int code;
    BitmapImage record;
    std::vector<uint8_t> bytes;
};

Outcome loadDirectly(const std::string &path, const std::vector<uint8_t> &file)
{
    Outcome o{};
    o.code = loadBitmap(path.c_str(), &o.record);
    o.bytes = loadedBytes(o.record, file);
    releaseBitmapPixels(&o.record);
    return o;
}

Outcome loadThroughFifo(const std::string &fifo, const std::vector<uint8_t> &file)
{
    Outcome o{};
    const pid_t writer = startFifoWriter(fifo, file, file.size());
    o.code = loadBitmap(fifo.c_str(), &o.record);
    o.bytes = loadedBytes(o.record, file);
    releaseBitmapPixels(&o.record);
    int status = 0;
    waitpid(writer, &status, 0);
    return o;
}

// Over every file of the regression corpus and the BMP Suite: the same
// code, the same record, the same pixel bytes.
TEST(Pipe, EveryFileGivesWhatTheRegularFileGives)
{
    const std::string fifo = tempPath("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> files;
    for (const char *dir : {"regression", "bmpsuite"})
        for (const auto &entry : std::filesystem::recursive_directory_iterator(
                 std::string(RAVELINTH_TEST_DATA "/") + dir))
            if (entry.path().extension() == ".bmp")
                files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), size_t(100));

    int loads = 0;
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> file = readBytes(path);
        const Outcome direct = loadDirectly(path, file);
        const Outcome piped = loadThroughFifo(fifo, file);
        EXPECT_EQ(piped.code, direct.code);
        EXPECT_EQ(piped.record.format, direct.record.format);
        EXPECT_EQ(piped.record.width, direct.record.width);
        EXPECT_EQ(piped.record.height, direct.record.height);
        EXPECT_EQ(piped.record.bitsPerPixel, direct.record.bitsPerPixel);
        EXPECT_TRUE(piped.bytes == direct.bytes) << "pixel bytes differ";
        loads += direct.code == LOAD_OK;
    }
    // Palettes before the data and larger info headers are among them.
    EXPECT_GT(loads, 20);
    remove(fifo.c_str());
}

// Through a pipe the size cannot be checked beforehand: a stream that ends
// early is found by the read itself, and still leaves no pixels.
TEST(Pipe, EndingEarlyGivesDataErrorAndNoPixels)
{
    const std::vector<uint8_t> data = distinctBytes(size_t(3004) * 300);
    const std::vector<uint8_t> file = makeBmp(bmpFields(1001, 300), data);
    const struct {
        const char *name;
        size_t sent;
        LoadOutcome outcome;
    } runs[] = {{"whole", file.size(), loaded(1001, 300, 24, exchanged(data, 1001, 300))},
                {"one_byte_short", file.size() - 1, refusedData(1001, 300, 24)},
                {"stops_after_one_chunk", 54 + 256 * 1024, refusedData(1001, 300, 24)},
                {"header_only", 54, refusedData(1001, 300, 24)}};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        const std::string path = tempPath(run.name);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        const pid_t child = startFifoWriter(path, file, run.sent);
        ASSERT_GT(child, 0);
        BitmapImage record = sentinelRecord();
        EXPECT_EQ(loadBitmap(path.c_str(), &record), run.outcome.code);
        EXPECT_EQ(recordProblem(sentinelRecord(), run.outcome, record), "");
        releaseBitmapPixels(&record);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        remove(path.c_str());
    }
}

// Pixel data large enough for the parallel read, which a pipe cannot serve
// (pread fails on it): read in order all the same, a top-down picture
// turned bottom-up as from a regular file.
TEST(Pipe, PictureLargeEnoughForWorkersIsReadInOrder)
{
    const std::vector<uint8_t> data = patterned(size_t(6144) * 1536);
    const std::vector<uint8_t> bottomUp = exchanged(data, 2048, 1536);
    const struct {
        const char *name;
        int32_t height;
        std::vector<uint8_t> pixels;
    } runs[] = {{"bottom_up", 1536, bottomUp},
                {"top_down", -1536, turnedBottomUp(bottomUp, 6144, 1536)}};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        const std::string path = tempPath(run.name);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        const std::vector<uint8_t> file = makeBmp(bmpFields(2048, run.height), data);
        const pid_t child = startFifoWriter(path, file, file.size());
        ASSERT_GT(child, 0);
        BitmapImage record = sentinelRecord();
        EXPECT_EQ(loadBitmap(path.c_str(), &record), LOAD_OK);
        EXPECT_EQ(recordProblem(sentinelRecord(), loaded(2048, 1536, 24, run.pixels), record), "");
        releaseBitmapPixels(&record);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        remove(path.c_str());
    }
}

}  // namespace
