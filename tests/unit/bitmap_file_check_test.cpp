// The check the launcher runs before it starts the viewer gives the code the
// viewer's load gives, for every file of the regression corpus and the BMP
// Suite and for every cut of a good file: what the launcher lets through,
// the viewer shows, and what it refuses, the viewer would have refused.
#include "bitmap_file_check.h"
#include "bitmap_image.h"
#include "bmp_writer.h"
#include "temp_files.h"

#include <dirent.h>
#include <gtest/gtest.h>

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
    const int code = checkBitmapFile(file, &check);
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

}  // namespace
