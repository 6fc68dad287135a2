// A picture read through a pipe gives exactly what the same bytes give from a
// regular file: the same code, the same record, the same pixel bytes. Over
// every file of the regression corpus and the BMP Suite.
#include "bitmap_header.h"
#include "bitmap_image.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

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

// A writer process feeds the FIFO and ends whenever the loader stops
// reading, as a pipe's writer would.
Outcome loadThroughFifo(const std::string &fifo, const std::vector<uint8_t> &file)
{
    Outcome o{};
    const pid_t writer = fork();
    if (writer == 0) {
        signal(SIGPIPE, SIG_IGN);
        FILE *out = fopen(fifo.c_str(), "wb");
        if (out) {
            fwrite(file.data(), 1, file.size(), out);
            fclose(out);
        }
        _exit(0);
    }
    o.code = loadBitmap(fifo.c_str(), &o.record);
    o.bytes = loadedBytes(o.record, file);
    releaseBitmapPixels(&o.record);
    int status = 0;
    waitpid(writer, &status, 0);
    return o;
}

TEST(Pipe, EveryFileGivesWhatTheRegularFileGives)
{
    const std::string fifo = std::string(P_tmpdir) + "/ravelinth-pipe-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> files;
    for (const char *dir : {"regression", "bmpsuite"})
        for (const auto &entry : std::filesystem::recursive_directory_iterator(
                 std::string(RAVELINTH_TEST_DATA "/") + dir))
            if (entry.path().extension() == ".bmp")
                files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), size_t(100));

    int loaded = 0;
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> file = fileBytes(path);
        const Outcome direct = loadDirectly(path, file);
        const Outcome piped = loadThroughFifo(fifo, file);
        EXPECT_EQ(piped.code, direct.code);
        EXPECT_EQ(piped.record.format, direct.record.format);
        EXPECT_EQ(piped.record.width, direct.record.width);
        EXPECT_EQ(piped.record.height, direct.record.height);
        EXPECT_EQ(piped.record.bitsPerPixel, direct.record.bitsPerPixel);
        EXPECT_TRUE(piped.bytes == direct.bytes) << "pixel bytes differ";
        loaded += direct.code == LOAD_OK;
    }
    // Palettes before the data and larger info headers are among them.
    EXPECT_GT(loaded, 20);
    remove(fifo.c_str());
}

}  // namespace
