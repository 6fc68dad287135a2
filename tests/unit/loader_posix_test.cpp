// The loader's cases that need POSIX: special files, permissions, child
// processes measured through /proc, and ImageMagick as a second decoder.
#include "bitmap_image.h"
#include "bmp_writer.h"
#include "exchanged_rows.h"
#include "load_checks.h"
#include "load_outcome.h"
#include "special_files.h"
#include "temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// image.bmp as something other than a plain picture: each ends in its code,
// with the record as that code leaves it.
struct SpecialCase {
    const char *name;
    bool (*make)(const std::string &path);
    LoadOutcome outcome;
};

void PrintTo(const SpecialCase &c, std::ostream *out)
{
    *out << c.name;
}

const std::vector<uint8_t> smallPicture = distinctBytes(16);

bool makeFarLargerPicture(const std::string &path)
{
    return makeFarLargerFile(path, makeBmp(bmpFields(2, 2), smallPicture));
}

class SpecialFile : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFile, EndsInItsCode)
{
    const SpecialCase &c = GetParam();
    const std::string path = tempPath(c.name);
    ASSERT_TRUE(c.make(path)) << strerror(errno);
    expectOutcome(path, c.outcome);
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFile,
    ::testing::Values(SpecialCase{"directory", makeDirectory, refusedHeader()},
                      SpecialCase{"empty", makeEmptyFile, refusedHeader()},
                      SpecialCase{"link_to_dev_zero", makeLinkToDevZero, refusedHeader()},
                      SpecialCase{"far_larger_than_header", makeFarLargerPicture,
                                  loaded(2, 2, 24, exchanged(smallPicture, 2, 2))}),
    [](const ::testing::TestParamInfo<SpecialCase> &info) { return std::string(info.param.name); });

TEST(SpecialFileUnreadable, CannotBeOpened)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads a file whatever its permissions say";
    const std::string path = tempPath("unreadable");
    ASSERT_TRUE(writeFile(path, makeBmp(bmpFields(2, 2), smallPicture)));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    expectOutcome(path, refusedOpen());
    remove(path.c_str());
}

// Peak virtual size of this process, in kB, from the kernel's own count.
long peakVirtualKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0)
            return std::stol(line.substr(7));
    return -1;
}

// A tiny file whose header claims gigabytes must fail before anything that
// large is reserved: measured in a fresh child, whose peak starts low.
TEST(Load, ShortFileClaimingGigabytesAllocatesNothing)
{
    const struct {
        const char *name;
        int32_t width, height;
        int64_t sizeImage;
        uint32_t offBits;  // 0: right after the headers; else past the end
    } claims[] = {{"rows_3GB", 32767, 32767, 0, 0},
                  {"declared_2GB", 10, 10, 0x7fffffff, 0},
                  {"rows_3GB_offset_past_end", 32767, 32767, 0, 1000},
                  {"declared_2GB_offset_past_end", 10, 10, 0x7fffffff, 0x7fffffff}};
    for (const auto &claim : claims) {
        SCOPED_TRACE(claim.name);
        const BmpFields f = bmpFields(claim.width, claim.height, 24, claim.sizeImage);
        std::vector<uint8_t> file = makeBmp(f, distinctBytes(6));
        if (claim.offBits)
            putLe(file, 10, claim.offBits, 4);
        const std::string path = tempPath(claim.name);
        ASSERT_TRUE(writeFile(path, file));
        const pid_t child = fork();
        if (child == 0) {
            const long before = peakVirtualKb();
            BitmapImage record{};
            const int code = loadBitmap(path.c_str(), &record);
            const long grown = peakVirtualKb() - before;
            _exit(code == LOAD_ERR_DATA && before > 0 && grown < 64L * 1024 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "LOAD_ERR_DATA without reserving the claimed size";
        remove(path.c_str());
    }
}

// Decodes path with ImageMagick into top-down RGB bytes; empty when it is
// not installed.
std::vector<uint8_t> decodeWithImageMagick(const std::string &path)
{
    if (access("/usr/bin/convert", X_OK) != 0)
        return {};
    const std::string command = "/usr/bin/convert '" + path + "' -depth 8 rgb:-";
    // Only our own test files' paths reach the shell.
    FILE *pipe = popen(command.c_str(), "r");  // NOLINT(cert-env33-c)
    if (!pipe)
        return {};
    std::vector<uint8_t> out = readStream(pipe);
    pclose(pipe);
    return out;
}

// Our 24-bit result against an independent decoder, pixel by pixel.
TEST(Load, AgreesWithImageMagickOn24Bit)
{
    const std::string suite = RAVELINTH_TEST_DATA "/bmpsuite/";
    const std::string corpus = RAVELINTH_TEST_DATA "/regression/";
    const std::string files[] = {suite + "g/rgb24.bmp",
                                 suite + "g/rgb24pal.bmp",
                                 suite + "q/rgb24largepal.bmp",
                                 suite + "q/rgb24lprof.bmp",
                                 RAVELINTH_SAMPLE,
                                 corpus + "height_negative.bmp",
                                 corpus + "size_given_top_down.bmp",
                                 corpus + "top_down_size_above_rows.bmp"};
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> reference = decodeWithImageMagick(path);
        if (reference.empty())
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        BitmapImage record{};
        ASSERT_EQ(loadBitmap(path.c_str(), &record), LOAD_OK);
        const size_t width = size_t(record.width), height = size_t(record.height);
        ASSERT_EQ(reference.size(), width * height * 3);
        const size_t stride = bmpStride(record.width, 24);
        for (size_t row = 0; row < height; ++row)
            ASSERT_EQ(0, memcmp(record.pixels + row * stride,
                                reference.data() + (height - 1 - row) * width * 3, width * 3))
                << "row " << row << " from the bottom";
        releaseBitmapPixels(&record);
    }
}

}  // namespace
