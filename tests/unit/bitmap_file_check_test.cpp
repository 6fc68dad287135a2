// The check the launcher runs before it starts the viewer gives the code the
// viewer's load gives, for every file of the regression corpus and the BMP
// Suite and for every cut of a good file: what the launcher lets through,
// the viewer shows, and what it refuses, the viewer would have refused.
#include "bitmap_file_check.h"
#include "bitmap_image.h"
#include "bmp_writer.h"
#include "special_files.h"
#include "temp_files.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> bmpFilesIn(const std::string &folder)
{
    std::vector<std::string> paths;
    DIR *d = opendir(folder.c_str());
    if (!d)
        return paths;
    // cppcheck-suppress readdirCalled ; one thread reads the folder, and readdir_r is deprecated
    while (const struct dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0)
            paths.push_back(folder + "/" + name);
    }
    closedir(d);
    return paths;
}

// The check's code on path, and where it left the file.
int checkedCode(const std::string &path, long *position)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return LOAD_ERR_OPEN;
    BitmapFileCheck check;
    const int code = refusalCode(checkBitmapFile(file, &check));
    *position = ftell(file);
    fclose(file);
    return code;
}

void expectSameAsLoad(const std::string &path)
{
    SCOPED_TRACE(path);
    BitmapImage record{};
    const int loaded = loadBitmap(path.c_str(), &record);
    releaseBitmapPixels(&record);
    long position = -1;
    EXPECT_EQ(checkedCode(path, &position), loaded);
    EXPECT_LE(position, long(bitmapHeaderSize)) << "read past the header";
}

TEST(BitmapFileCheck, GivesTheLoadsCodeForEveryCorpusAndSuiteFile)
{
    size_t files = 0;
    for (const char *folder :
         {"regression", "bmpsuite/b", "bmpsuite/g", "bmpsuite/q", "bmpsuite/x"})
        for (const std::string &path : bmpFilesIn(std::string(RAVELINTH_TEST_DATA "/") + folder)) {
            expectSameAsLoad(path);
            ++files;
        }
    EXPECT_GT(files, 100u) << "the test data was not found";
}

// Cut anywhere: in the header, at its end, inside the palette and in the rows.
TEST(BitmapFileCheck, GivesTheLoadsCodeForEveryCutOfAGoodFile)
{
    BmpFields fields = bmpFields(7, 5, 8, 0);
    fields.paletteEntries = 4;
    const std::vector<uint8_t> whole = makeBmp(fields, distinctBytes(bmpStride(7, 8) * 5));
    const std::string path = tempPath("check-cut");
    for (size_t size = 0; size <= whole.size(); ++size) {
        ASSERT_TRUE(
            writeFile(path, std::vector<uint8_t>(whole.begin(), whole.begin() + long(size))));
        expectSameAsLoad(path);
    }
    remove(path.c_str());
}

std::vector<uint8_t> headerOnly(uint16_t bitCount, uint32_t compression, int32_t width = 8)
{
    BmpFields f = bmpFields(width, 8, bitCount, 0);
    f.compression = compression;
    return makeBmp(f, std::vector<uint8_t>(256, 0x5a));
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, size_t at, uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

// The rule that refuses each file, in the order the checks apply them, and what the check
// leaves for the launcher's words: the bytes a regular file holds from its data offset.
TEST(BitmapFileCheck, NamesTheRuleThatRefusesTheFile)
{
    BmpFields negativeWidth = bmpFields(-8, 8, 24, 256);
    BmpFields smallSize = bmpFields(8, 8, 24, 191);
    const std::vector<uint8_t> good = headerOnly(24, 0);  // 8 rows of 24 bytes, 64 to spare
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        BitmapRefusal refusal;
        int64_t available;  // where the layout is loadable
    } cases[] = {
        {"empty", {}, REFUSED_NOT_BMP, 0},
        // Too short for a header, but no BMP either: said as such, not as a truncated one.
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P', '\n'}, REFUSED_NOT_BMP, 0},
        {"signature_only", {'B', 'M'}, REFUSED_SHORT_HEADER, 0},
        {"header_cut", cut(good, size_t(bitmapHeaderSize) - 1), REFUSED_SHORT_HEADER, 0},
        {"wrong_signature", withByte(good, 1, 'A'), REFUSED_NOT_BMP, 0},
        {"rle8", headerOnly(8, 1), REFUSED_COMPRESSED, 0},
        // The compression comes before the depth.
        {"bit_fields_32", headerOnly(32, 3), REFUSED_COMPRESSED, 0},
        {"depth_32", headerOnly(32, 0), REFUSED_DEPTH, 0},
        {"depth_4", headerOnly(4, 0), REFUSED_DEPTH, 0},
        {"no_width", headerOnly(24, 0, 0), REFUSED_NO_SIZE, 0},
        {"negative_width", makeBmp(negativeWidth, std::vector<uint8_t>(256, 0)), REFUSED_NO_SIZE,
         0},
        {"size_below_rows", makeBmp(smallSize, std::vector<uint8_t>(256, 0)), REFUSED_NO_SIZE, 0},
        {"data_cut", cut(good, good.size() - 64 - 56), REFUSED_SHORT_DATA, 192 - 56},
        {"data_just_whole", cut(good, good.size() - 64), NOT_REFUSED, 192},
        {"whole", good, NOT_REFUSED, 256},
    };
    const std::string path = tempPath("check-rule");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(path, c.bytes));
        FILE *file = fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        BitmapFileCheck check;
        EXPECT_EQ(checkBitmapFile(file, &check), c.refusal);
        fclose(file);
        EXPECT_EQ(check.readError, 0);
        if (c.refusal == REFUSED_SHORT_DATA || c.refusal == NOT_REFUSED) {
            EXPECT_TRUE(check.regularFile);
            EXPECT_EQ(check.available, c.available);
        }
    }
    remove(path.c_str());
}

// A folder opens on Linux and its read fails: the check keeps the read's error.
TEST(BitmapFileCheck, KeepsTheErrorOfAFailedRead)
{
    const std::string path = tempPath("check-folder");
    ASSERT_TRUE(makeDirectory(path));
    FILE *file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    BitmapFileCheck check;
    EXPECT_EQ(checkBitmapFile(file, &check), REFUSED_READ_ERROR);
    EXPECT_EQ(check.readError, EISDIR);
    fclose(file);
    rmdir(path.c_str());
}

// A pipe's size cannot be known: its check lets the file through for the load to read, as
// not a regular file.
TEST(BitmapFileCheck, LetsAPipeThroughAsNoRegularFile)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::vector<uint8_t> bytes = headerOnly(24, 0);
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(ends[1]);
    FILE *file = fdopen(ends[0], "rb");
    ASSERT_NE(file, nullptr);
    BitmapFileCheck check;
    EXPECT_EQ(checkBitmapFile(file, &check), NOT_REFUSED);
    EXPECT_FALSE(check.regularFile);
    fclose(file);
}

}  // namespace
