// The BMP loader against the regression corpus, larger files built here and
// the BMP Suite; what needs POSIX is in loader_posix_test.cpp.
#include "bitmap_header.h"
#include "bitmap_image.h"
#include "bmp_writer.h"
#include "drawn_bytes.h"
#include "exchanged_rows.h"
#include "load_checks.h"
#include "load_outcome.h"
#include "regression_corpus.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string caseName(const ::testing::TestParamInfo<FileCase> &info)
{
    const std::string &name = info.param.name;
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0
               ? name.substr(0, name.size() - 4)
               : name;
}

const std::string corpusDir = RAVELINTH_TEST_DATA "/regression";

class RegressionCorpus : public ::testing::TestWithParam<FileCase> {};

TEST_P(RegressionCorpus, CodeAndRecord)
{
    expectOutcome(corpusDir + "/" + GetParam().name, GetParam().outcome);
}

// The header alone gives each file's refusal, or lets it through to the
// data; its fields are what the record takes.
TEST_P(RegressionCorpus, HeaderGivesItsVerdictAndValues)
{
    const FileCase &c = GetParam();
    if (c.bytes.size() < size_t(bitmapHeaderSize)) {
        EXPECT_EQ(c.outcome.code, LOAD_ERR_HEADER);
        return;
    }
    const BitmapHeader header = parseBitmapHeader(c.bytes.data());
    const int code = c.outcome.code;
    const bool refused = code == LOAD_ERR_HEADER || code == LOAD_ERR_DEPTH;
    EXPECT_EQ(refusalCode(checkBitmapHeader(header)), refused ? code : LOAD_OK);
    if (code == LOAD_ERR_HEADER)
        return;
    EXPECT_EQ(header.bitsPerPixel, c.outcome.bitsPerPixel);
    if (code == LOAD_ERR_DEPTH)
        return;
    EXPECT_EQ(header.width, c.outcome.width);
    // A top-down picture that loads stands bottom-up, its height positive.
    const bool turned = code == LOAD_OK && header.height < 0;
    EXPECT_EQ(turned ? -header.height : header.height, c.outcome.height);
}

INSTANTIATE_TEST_SUITE_P(Files, RegressionCorpus, ::testing::ValuesIn(regressionCorpus()),
                         caseName);

// Every field from its offset, little-endian, each byte of it distinct, and
// cut to its width where the record keeps only the low bits.
TEST(BitmapHeader, ReadsEachFieldFromItsOffset)
{
    std::vector<uint8_t> bytes = makeBmp(bmpFields(3, 2), {});
    putLe(bytes, 10, 0x87654321u, 4);
    putLe(bytes, 18, 0x12348765u, 4);  // low 16 bits 0x8765: negative
    putLe(bytes, 22, 0xfedc0123u, 4);
    putLe(bytes, 28, 0x0118u, 2);  // low byte 24
    putLe(bytes, 30, 0x0a0b0c0du, 4);
    putLe(bytes, 34, 0xfedcba98u, 4);  // negative as a signed size
    const BitmapHeader h = parseBitmapHeader(bytes.data());
    EXPECT_EQ(h.signature[0], 'B');
    EXPECT_EQ(h.signature[1], 'M');
    EXPECT_EQ(h.dataOffset, 0x87654321u);
    EXPECT_EQ(h.width, int16_t(0x8765 - 0x10000));
    EXPECT_EQ(h.height, 0x0123);
    EXPECT_EQ(h.bitsPerPixel, 24);
    EXPECT_EQ(h.compression, 0x0a0b0c0du);
    EXPECT_EQ(h.imageSize, int32_t(0xfedcba98u - 0x100000000));
}

// A record that holds a picture, loaded again: the old buffer is freed (the
// sanitizer build's leak check would see it otherwise) and the record ends
// as a fresh one would, nothing of the old picture left in it.
TEST(Reload, RecordHoldingPixelsEndsAsAFreshRecordWould)
{
    const struct {
        const char *first, *second;
    } reloads[] = {
        {"rgb_3x2_padding.bmp", "grey_5x2_size_computed.bmp"},
        {"grey_5x2_size_computed.bmp", "rgb_4x1_no_padding.bmp"},
        {"rgb_3x2_padding.bmp", "size_below_rows_by_one.bmp"},
        {"grey_5x2_size_computed.bmp", "width_negative.bmp"},
        {"rgb_3x2_padding.bmp", "depth_4.bmp"},
        {"rgb_3x2_padding.bmp", "signature_BA.bmp"},
        {"rgb_3x2_padding.bmp", "missing.bmp"},
    };
    const std::vector<FileCase> corpus = regressionCorpus();
    const auto outcomeOf = [&](const std::string &name) {
        for (const FileCase &c : corpus)
            if (c.name == name)
                return c.outcome;
        return refusedOpen();
    };
    for (const auto &reload : reloads) {
        SCOPED_TRACE(std::string(reload.first) + ", then " + reload.second);
        BitmapImage record{};
        ASSERT_EQ(loadBitmap((corpusDir + "/" + reload.first).c_str(), &record), LOAD_OK);
        const LoadOutcome want = outcomeOf(reload.second);
        EXPECT_EQ(loadBitmap((corpusDir + "/" + reload.second).c_str(), &record), want.code);
        EXPECT_EQ(recordProblem(BitmapImage{}, want, record), "");
        expectDrawable(record);
        releaseBitmapPixels(&record);
    }
}

// Files too large for the corpus: pictures read in several chunks, the last
// one partial, in buffers large enough for huge pages; chunk ends fall
// inside pixels. Top-down ones in several chunks and, from 8 MiB of data,
// in slices read by several workers at once, each turned bottom-up whole;
// the tallest top-down height the record can hold, and the one past it.
// Each case's file is built in its own test, which GoogleTest's discovery
// runs in a process of its own: built while the table is registered, every
// file would be built in every process of this program.
struct LargeFile {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    FileCase (*make)();
};

FileCase fileCase(std::vector<uint8_t> bytes, const LoadOutcome &outcome)
{
    return {"", std::move(bytes), outcome};
}

const std::vector<uint8_t> &rgbLarge()
{
    static const std::vector<uint8_t> bytes = distinctBytes(size_t(3004) * 800);
    return bytes;
}

const LargeFile largeFiles[] = {
    {"rgb_640x480_size_computed",
     [] {
         const std::vector<uint8_t> rgb640 = distinctBytes(size_t(640) * 480 * 3);
         return fileCase(makeBmp(bmpFields(640, 480, 24, 0), rgb640),
                         loaded(640, 480, 24, exchanged(rgb640, 640, 480)));
     }},
    {"rgb_1001x800_several_chunks",
     [] {
         return fileCase(makeBmp(bmpFields(1001, 800), rgbLarge()),
                         loaded(1001, 800, 24, exchanged(rgbLarge(), 1001, 800)));
     }},
    {"grey_2003x1100_several_chunks",
     [] {
         const std::vector<uint8_t> greyLarge = distinctBytes(size_t(2004) * 1100);
         BmpFields greyFields = bmpFields(2003, 1100, 8);
         greyFields.paletteEntries = 256;
         return fileCase(makeBmp(greyFields, greyLarge), loaded(2003, 1100, 8, greyLarge));
     }},
    {"rgb_1001x800_top_down_several_chunks",
     [] {
         return fileCase(
             makeBmp(bmpFields(1001, -800), rgbLarge()),
             loaded(1001, 800, 24, turnedBottomUp(exchanged(rgbLarge(), 1001, 800), 3004, 800)));
     }},
    {"rgb_2048x1536_top_down_in_slices",
     [] {
         const std::vector<uint8_t> rgbSliced = patterned(size_t(6144) * 1536);
         return fileCase(
             makeBmp(bmpFields(2048, -1536, 24, 0), rgbSliced),
             loaded(2048, 1536, 24, turnedBottomUp(exchanged(rgbSliced, 2048, 1536), 6144, 1536)));
     }},
    {"grey_4096x2100_top_down_in_slices",
     [] {
         const std::vector<uint8_t> greySliced = patterned(size_t(4096) * 2100);
         return fileCase(makeBmp(bmpFields(4096, -2100, 8), greySliced),
                         loaded(4096, 2100, 8, turnedBottomUp(greySliced, 4096, 2100)));
     }},
    {"grey_1x32767_top_down",
     [] {
         const std::vector<uint8_t> greyTall = patterned(size_t(4) * 32767);
         return fileCase(makeBmp(bmpFields(1, -32767, 8, 0), greyTall),
                         loaded(1, 32767, 8, turnedBottomUp(greyTall, 4, 32767)));
     }},
    {"grey_1x32768_top_down",
     [] {
         return fileCase(makeBmp(bmpFields(1, -32768, 8, 0), patterned(size_t(4) * 32768)),
                         refusedData(1, -32768, 8));
     }},
};

void PrintTo(const LargeFile &c, std::ostream *out)
{
    *out << c.name;
}

class LoadTable : public ::testing::TestWithParam<LargeFile> {};

TEST_P(LoadTable, CodeAndRecord)
{
    const FileCase c = GetParam().make();
    const std::string path = tempPath(GetParam().name);
    ASSERT_TRUE(writeFile(path, c.bytes));
    expectOutcome(path, c.outcome);
    remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, LoadTable, ::testing::ValuesIn(largeFiles),
                         [](const ::testing::TestParamInfo<LargeFile> &info) {
                             return std::string(info.param.name);
                         });

TEST(Load, MissingFileLeavesRecordUntouched)
{
    expectOutcome(tempPath("does-not-exist"), refusedOpen());
}

// Every image of the suite ends in a defined code; the good uncompressed
// ones load. Codes follow from the header fields alone.
TEST(Load, BmpSuite)
{
    const struct {
        const char *file;
        int code;
    } suite[] = {
        {"b/badbitcount.bmp", LOAD_ERR_DEPTH},
        {"b/badbitssize.bmp", LOAD_ERR_DEPTH},
        {"b/baddens1.bmp", LOAD_ERR_DEPTH},
        {"b/baddens2.bmp", LOAD_ERR_DEPTH},
        {"b/badfilesize.bmp", LOAD_ERR_DEPTH},
        {"b/badheadersize.bmp", LOAD_ERR_DEPTH},
        {"b/badpalettesize.bmp", LOAD_OK},
        {"b/badplanes.bmp", LOAD_ERR_DEPTH},
        {"b/badrle.bmp", LOAD_ERR_HEADER},
        {"b/badrle4.bmp", LOAD_ERR_HEADER},
        {"b/badrle4bis.bmp", LOAD_ERR_HEADER},
        {"b/badrle4ter.bmp", LOAD_ERR_HEADER},
        {"b/badrlebis.bmp", LOAD_ERR_HEADER},
        {"b/badrleter.bmp", LOAD_ERR_HEADER},
        {"b/badwidth.bmp", LOAD_ERR_DEPTH},
        {"b/pal8badindex.bmp", LOAD_OK},
        {"b/reallybig.bmp", LOAD_ERR_DATA},
        {"b/rgb16-880.bmp", LOAD_ERR_HEADER},
        {"b/rletopdown.bmp", LOAD_ERR_HEADER},
        {"b/shortfile.bmp", LOAD_ERR_DEPTH},
        {"g/pal1.bmp", LOAD_ERR_DEPTH},
        {"g/pal1bg.bmp", LOAD_ERR_DEPTH},
        {"g/pal1wb.bmp", LOAD_ERR_DEPTH},
        {"g/pal4.bmp", LOAD_ERR_DEPTH},
        {"g/pal4gs.bmp", LOAD_ERR_DEPTH},
        {"g/pal4rle.bmp", LOAD_ERR_HEADER},
        {"g/pal8-0.bmp", LOAD_OK},
        {"g/pal8.bmp", LOAD_OK},
        {"g/pal8gs.bmp", LOAD_OK},
        {"g/pal8nonsquare.bmp", LOAD_OK},
        {"g/pal8os2.bmp", LOAD_ERR_HEADER},
        {"g/pal8rle.bmp", LOAD_ERR_HEADER},
        {"g/pal8topdown.bmp", LOAD_OK},
        {"g/pal8v4.bmp", LOAD_OK},
        {"g/pal8v5.bmp", LOAD_OK},
        {"g/pal8w124.bmp", LOAD_OK},
        {"g/pal8w125.bmp", LOAD_OK},
        {"g/pal8w126.bmp", LOAD_OK},
        {"g/rgb16-565.bmp", LOAD_ERR_HEADER},
        {"g/rgb16-565pal.bmp", LOAD_ERR_HEADER},
        {"g/rgb16.bmp", LOAD_ERR_DEPTH},
        {"g/rgb16bfdef.bmp", LOAD_ERR_HEADER},
        {"g/rgb24.bmp", LOAD_OK},
        {"g/rgb24pal.bmp", LOAD_OK},
        {"g/rgb32.bmp", LOAD_ERR_DEPTH},
        {"g/rgb32bf.bmp", LOAD_ERR_HEADER},
        {"g/rgb32bfdef.bmp", LOAD_ERR_HEADER},
        {"q/pal1huffmsb.bmp", LOAD_ERR_HEADER},
        {"q/pal1p1.bmp", LOAD_ERR_DEPTH},
        {"q/pal2.bmp", LOAD_ERR_DEPTH},
        {"q/pal2color.bmp", LOAD_ERR_DEPTH},
        {"q/pal4rlecut.bmp", LOAD_ERR_HEADER},
        {"q/pal4rletrns.bmp", LOAD_ERR_HEADER},
        {"q/pal8offs.bmp", LOAD_OK},
        {"q/pal8os2-hs.bmp", LOAD_ERR_HEADER},
        {"q/pal8os2-sz.bmp", LOAD_ERR_HEADER},
        {"q/pal8os2sp.bmp", LOAD_ERR_HEADER},
        {"q/pal8os2v2-16.bmp", LOAD_ERR_DATA},
        {"q/pal8os2v2-40sz.bmp", LOAD_OK},
        {"q/pal8os2v2-sz.bmp", LOAD_OK},
        {"q/pal8os2v2.bmp", LOAD_OK},
        {"q/pal8oversizepal.bmp", LOAD_OK},
        {"q/pal8rlecut.bmp", LOAD_ERR_HEADER},
        {"q/pal8rletrns.bmp", LOAD_ERR_HEADER},
        {"q/rgb16-231.bmp", LOAD_ERR_HEADER},
        {"q/rgb16-3103.bmp", LOAD_ERR_HEADER},
        {"q/rgb16faketrns.bmp", LOAD_ERR_DEPTH},
        {"q/rgb24jpeg.bmp", LOAD_ERR_HEADER},
        {"q/rgb24largepal.bmp", LOAD_OK},
        {"q/rgb24lprof.bmp", LOAD_OK},
        {"q/rgb24png.bmp", LOAD_ERR_HEADER},
        {"q/rgb24rle24.bmp", LOAD_ERR_HEADER},
        {"q/rgb32-111110.bmp", LOAD_ERR_HEADER},
        {"q/rgb32-7187.bmp", LOAD_ERR_HEADER},
        {"q/rgb32-xbgr.bmp", LOAD_ERR_HEADER},
        {"q/rgb32fakealpha.bmp", LOAD_ERR_DEPTH},
        {"q/rgb32h52.bmp", LOAD_ERR_HEADER},
        {"q/rgba16-1924.bmp", LOAD_ERR_HEADER},
        {"q/rgba16-4444.bmp", LOAD_ERR_HEADER},
        {"q/rgba16-5551.bmp", LOAD_ERR_HEADER},
        {"q/rgba32-1.bmp", LOAD_ERR_HEADER},
        {"q/rgba32-1010102.bmp", LOAD_ERR_HEADER},
        {"q/rgba32-2.bmp", LOAD_ERR_HEADER},
        {"q/rgba32-61754.bmp", LOAD_ERR_HEADER},
        {"q/rgba32-81284.bmp", LOAD_ERR_HEADER},
        {"q/rgba32abf.bmp", LOAD_ERR_HEADER},
        {"q/rgba32h56.bmp", LOAD_ERR_HEADER},
        {"q/rgba64.bmp", LOAD_ERR_DEPTH},
        {"x/ba-bm.bmp", LOAD_ERR_HEADER},
    };
    for (const auto &entry : suite) {
        SCOPED_TRACE(entry.file);
        const std::string path = std::string(RAVELINTH_TEST_DATA "/bmpsuite/") + entry.file;
        BitmapImage record{};
        EXPECT_EQ(loadBitmap(path.c_str(), &record), entry.code);
        if (entry.code == LOAD_OK && record.bitsPerPixel == 8) {
            // Index bytes exactly as stored, from the data offset on, the
            // rows of a top-down file bottom-up.
            const std::vector<uint8_t> file = readBytes(path);
            const BitmapHeader header = parseBitmapHeader(file.data());
            const int64_t stride = int64_t(bmpStride(record.width, 8));
            const size_t rows = size_t(stride) * size_t(record.height);
            ASSERT_GT(record.height, 0);
            ASSERT_GE(file.size(), header.dataOffset + rows);
            std::vector<uint8_t> stored(file.begin() + header.dataOffset,
                                        file.begin() + long(header.dataOffset + rows));
            if (header.height < 0)
                stored = turnedBottomUp(stored, stride, record.height);
            EXPECT_EQ(0, memcmp(record.pixels, stored.data(), rows));
        }
        releaseBitmapPixels(&record);
    }
}

// The suite's top-down picture is its bottom-up pal8.bmp stored the other
// way up: both give the same record, byte for byte.
TEST(Load, BmpSuiteTopDownGivesTheBottomUpRecord)
{
    const std::string suite = RAVELINTH_TEST_DATA "/bmpsuite/g/";
    BitmapImage bottomUp{};
    BitmapImage topDown{};
    ASSERT_EQ(loadBitmap((suite + "pal8.bmp").c_str(), &bottomUp), LOAD_OK);
    ASSERT_EQ(loadBitmap((suite + "pal8topdown.bmp").c_str(), &topDown), LOAD_OK);
    EXPECT_EQ(recordProblem(BitmapImage{},
                            loaded(bottomUp.width, bottomUp.height, 8,
                                   std::vector<uint8_t>(bottomUp.pixels,
                                                        bottomUp.pixels + drawnBytes(bottomUp))),
                            topDown),
              "");
    releaseBitmapPixels(&bottomUp);
    releaseBitmapPixels(&topDown);
}

}  // namespace
