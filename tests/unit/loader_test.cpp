// The BMP loader against small files built here, the regression corpus, the
// BMP Suite and the bundled sample: on every platform.
#include "loader_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

LoadCase goodCase(const std::string &name, const BmpFields &f, const std::vector<uint8_t> &data,
                  int16_t width, int16_t height, uint8_t bits, std::vector<uint8_t> pixels)
{
    return {name, makeBmp(f, data), LOAD_OK, width, height, bits, std::move(pixels)};
}

LoadCase failCase(const std::string &name, std::vector<uint8_t> file, int code, int16_t width = 0,
                  int16_t height = 0, uint8_t bits = 0)
{
    return {name, std::move(file), code, width, height, bits, {}};
}

std::vector<LoadCase> loadCases()
{
    std::vector<LoadCase> cases;

    // 3 pixels wide: 9 pixel bytes and 3 padding bytes a row.
    const std::vector<uint8_t> rgb3x2 = distinctBytes(24);
    cases.push_back(
        goodCase("rgb_3x2_padding_kept", fields(3, 2), rgb3x2, 3, 2, 24, exchanged(rgb3x2, 3, 2)));

    const std::vector<uint8_t> rgb640 = distinctBytes(size_t(640) * 480 * 3);
    BmpFields f640 = fields(640, 480);
    f640.sizeImage = 0;
    cases.push_back(goodCase("rgb_640x480_size_computed", f640, rgb640, 640, 480, 24,
                             exchanged(rgb640, 640, 480)));

    const std::vector<uint8_t> grey5x2 = distinctBytes(16);
    BmpFields fGrey = fields(5, 2, 8);
    fGrey.sizeImage = 0;
    fGrey.paletteEntries = 256;
    cases.push_back(goodCase("grey_5x2_as_read", fGrey, grey5x2, 5, 2, 8, grey5x2));

    const std::vector<uint8_t> rgb2x2 = distinctBytes(16);
    BmpFields fOff0 = fields(2, 2);
    fOff0.offBits = 0;
    cases.push_back(
        goodCase("offset_0_means_54", fOff0, rgb2x2, 2, 2, 24, exchanged(rgb2x2, 2, 2)));

    BmpFields fV5 = fields(2, 2);
    fV5.infoSize = 124;  // data at 138, as common writers put it
    cases.push_back(goodCase("info_header_124", fV5, rgb2x2, 2, 2, 24, exchanged(rgb2x2, 2, 2)));

    BmpFields fPast = fields(2, 2);
    fPast.offBits = 300;  // a gap after the headers, skipped by the seek
    cases.push_back(
        goodCase("offset_past_headers", fPast, rgb2x2, 2, 2, 24, exchanged(rgb2x2, 2, 2)));

    cases.push_back(goodCase("bit_count_280_is_24", fields(2, 2, 280), rgb2x2, 2, 2, 24,
                             exchanged(rgb2x2, 2, 2)));

    const std::vector<uint8_t> rgb1x3 = distinctBytes(12);
    cases.push_back(
        goodCase("width_65537_is_1", fields(65537, 3), rgb1x3, 1, 3, 24, exchanged(rgb1x3, 1, 3)));

    // A larger declared size: all of it is read, the bytes past the last row
    // stay as read.
    std::vector<uint8_t> rgbExtra = distinctBytes(24 + 5);
    std::vector<uint8_t> extraWant = exchanged(rgbExtra, 3, 2);
    cases.push_back(goodCase("declared_size_larger", fields(3, 2), rgbExtra, 3, 2, 24, extraWant));

    // Several read chunks, the last one partial, in a buffer large enough
    // for huge pages; chunk ends fall inside pixels.
    const std::vector<uint8_t> rgbLarge = distinctBytes(size_t(3004) * 800);
    cases.push_back(goodCase("rgb_1001x800_several_chunks", fields(1001, 800), rgbLarge, 1001, 800,
                             24, exchanged(rgbLarge, 1001, 800)));
    const std::vector<uint8_t> greyLarge = distinctBytes(size_t(2004) * 1100);
    BmpFields fGreyLarge = fields(2003, 1100, 8);
    fGreyLarge.paletteEntries = 256;
    cases.push_back(
        goodCase("grey_2003x1100_several_chunks", fGreyLarge, greyLarge, 2003, 1100, 8, greyLarge));

    // A top-down picture with its size declared loads as it stands (and is
    // then not drawn).
    const std::vector<uint8_t> topDown = distinctBytes(24);
    cases.push_back(
        goodCase("negative_height_declared_size", fields(3, -2), topDown, 3, -2, 24, topDown));

    // Failures, each with the header values the record must then hold.
    cases.push_back(failCase("empty_file", {}, LOAD_ERR_HEADER));
    std::vector<uint8_t> header53 = makeBmp(fields(2, 2), rgb2x2);
    header53.resize(53);
    cases.push_back(failCase("header_53_bytes", header53, LOAD_ERR_HEADER));
    std::vector<uint8_t> ba = makeBmp(fields(2, 2), rgb2x2);
    ba[1] = 'A';
    cases.push_back(failCase("signature_BA", ba, LOAD_ERR_HEADER));
    std::vector<uint8_t> mb = makeBmp(fields(2, 2), rgb2x2);
    std::swap(mb[0], mb[1]);
    cases.push_back(failCase("signature_MB", mb, LOAD_ERR_HEADER));
    for (uint32_t compression : {1u, 2u, 3u, 4u, 5u}) {
        BmpFields f = fields(2, 2, compression == 3 ? 32 : 8);
        f.compression = compression;
        cases.push_back(failCase("compression_" + std::to_string(compression), makeBmp(f, rgb2x2),
                                 LOAD_ERR_HEADER));
    }
    for (uint16_t bits : {0, 1, 4, 16, 32, 48, 64, 0x108 + 1}) {
        cases.push_back(failCase("bit_count_" + std::to_string(bits),
                                 makeBmp(fields(2, 2, bits), rgb2x2), LOAD_ERR_DEPTH, 0, 0,
                                 uint8_t(bits)));
    }

    std::vector<uint8_t> shortData = makeBmp(fields(3, 2), rgb3x2);
    shortData.pop_back();
    cases.push_back(failCase("data_one_byte_short", shortData, LOAD_ERR_DATA, 3, 2, 24));
    cases.push_back(failCase("data_missing", makeBmp(fields(3, 2), {}), LOAD_ERR_DATA, 3, 2, 24));
    BmpFields fZeroW = fields(0, 2);
    fZeroW.sizeImage = 0;
    cases.push_back(failCase("width_0", makeBmp(fZeroW, rgb3x2), LOAD_ERR_DATA, 0, 2, 24));
    BmpFields fZeroH = fields(3, 0);
    fZeroH.sizeImage = 0;
    cases.push_back(failCase("height_0", makeBmp(fZeroH, rgb3x2), LOAD_ERR_DATA, 3, 0, 24));
    BmpFields fWide = fields(40000, 1);
    fWide.sizeImage = 0;
    cases.push_back(failCase("width_40000_is_negative", makeBmp(fWide, distinctBytes(120000)),
                             LOAD_ERR_DATA, int16_t(40000 - 65536), 1, 24));
    BmpFields fNegH = fields(3, -2);
    fNegH.sizeImage = 0;
    cases.push_back(failCase("height_negative_size_computed", makeBmp(fNegH, rgb3x2), LOAD_ERR_DATA,
                             3, -2, 24));
    BmpFields fSmall = fields(3, 2);
    fSmall.sizeImage = 23;  // one byte less than two rows of 12
    cases.push_back(
        failCase("declared_size_below_rows", makeBmp(fSmall, rgb3x2), LOAD_ERR_DATA, 3, 2, 24));
    BmpFields fNegSize = fields(3, 2);
    fNegSize.sizeImage = 0x80000000u;
    cases.push_back(
        failCase("declared_size_negative", makeBmp(fNegSize, rgb3x2), LOAD_ERR_DATA, 3, 2, 24));
    std::vector<uint8_t> offHigh = makeBmp(fields(3, 2), rgb3x2);
    putLe(offHigh, 10, 0x80000000u, 4);
    cases.push_back(failCase("offset_2_pow_31", offHigh, LOAD_ERR_DATA, 3, 2, 24));
    std::vector<uint8_t> offPastEnd = makeBmp(fields(3, 2), rgb3x2);
    putLe(offPastEnd, 10, offPastEnd.size() + 1, 4);
    cases.push_back(failCase("offset_past_end", offPastEnd, LOAD_ERR_DATA, 3, 2, 24));
    BmpFields fHuge = fields(32767, 32767);
    fHuge.sizeImage = 0;
    cases.push_back(failCase("claims_32767_square", makeBmp(fHuge, distinctBytes(6)), LOAD_ERR_DATA,
                             32767, 32767, 24));
    return cases;
}

class LoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTable, CodeAndRecord)
{
    const LoadCase &c = GetParam();
    const std::string path = tempPath(c.name.c_str());
    ASSERT_TRUE(writeFile(path, c.file));
    BitmapImage record = sentinelRecord();
    EXPECT_EQ(loadBitmap(path.c_str(), &record), c.code);
    expectRecord(c, record);
    releaseBitmapPixels(&record);
    remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, LoadTable, ::testing::ValuesIn(loadCases()),
                         [](const ::testing::TestParamInfo<LoadCase> &info) {
                             return info.param.name;
                         });

TEST(Load, MissingFileLeavesRecordUntouched)
{
    BitmapImage record = sentinelRecord();
    EXPECT_EQ(loadBitmap(tempPath("does-not-exist").c_str(), &record), LOAD_ERR_OPEN);
    LoadCase c{"", {}, LOAD_ERR_OPEN, 0, 0, 0, {}};
    expectRecord(c, record);
}

struct CorpusCase {
    const char *file;
    int code;
    int16_t width;  // the header values the record must hold
    int16_t height;
    uint8_t bits;
};

void PrintTo(const CorpusCase &c, std::ostream *out)
{
    *out << c.file;
}

const CorpusCase corpusCases[] = {
    {"overflow_rows_32767_square.bmp", LOAD_ERR_DATA, 32767, 32767, 24},
    {"overflow_rows_8bit_32767_square.bmp", LOAD_ERR_DATA, 32767, 32767, 8},
    {"overflow_both_sides_negative.bmp", LOAD_ERR_DATA, -32768, -32768, 24},
    {"overflow_declared_2GB.bmp", LOAD_ERR_DATA, 10, 10, 24},
    {"overflow_declared_negative.bmp", LOAD_ERR_DATA, 2, 2, 24},
    {"overflow_rows_offset_past_end.bmp", LOAD_ERR_DATA, 32767, 32767, 24},
    {"overflow_width_high_bits.bmp", LOAD_OK, 1, 2, 24},
    {"size_below_rows_by_one.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"size_8bit_below_rows_by_one.bmp", LOAD_ERR_DATA, 5, 2, 8},
    {"size_one_byte_for_100_rows.bmp", LOAD_ERR_DATA, 100, 100, 24},
    {"size_above_rows.bmp", LOAD_OK, 3, 2, 24},
    {"size_above_file.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"size_given_width_0.bmp", LOAD_OK, 0, 2, 24},
    {"size_given_height_0.bmp", LOAD_OK, 3, 0, 24},
    {"size_given_width_negative.bmp", LOAD_OK, -3, 2, 24},
    {"size_given_top_down.bmp", LOAD_OK, 3, -2, 24},
    {"offset_past_end.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"offset_at_end.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"offset_2_pow_31.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"offset_all_ones.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"offset_0_means_54.bmp", LOAD_OK, 3, 2, 24},
    {"offset_inside_header.bmp", LOAD_OK, 3, 2, 24},
    {"offset_after_gap.bmp", LOAD_OK, 3, 2, 24},
    {"header_empty.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"header_1_byte.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"header_signature_only.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"header_53_bytes.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"header_only.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"data_one_byte_short.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"data_8bit_one_byte_short.bmp", LOAD_ERR_DATA, 5, 2, 8},
    {"data_last_row_unpadded.bmp", LOAD_ERR_DATA, 3, 2, 24},
    {"signature_BA.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"signature_MB.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"signature_lower_case.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"compression_rle8.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"compression_rle4.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"compression_bitfields_32bit.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"compression_top_byte.bmp", LOAD_ERR_HEADER, 0, 0, 0},
    {"depth_0.bmp", LOAD_ERR_DEPTH, 0, 0, 0},
    {"depth_1.bmp", LOAD_ERR_DEPTH, 0, 0, 1},
    {"depth_4.bmp", LOAD_ERR_DEPTH, 0, 0, 4},
    {"depth_16.bmp", LOAD_ERR_DEPTH, 0, 0, 16},
    {"depth_32.bmp", LOAD_ERR_DEPTH, 0, 0, 32},
    {"depth_544_is_32.bmp", LOAD_ERR_DEPTH, 0, 0, 32},
    {"depth_264_is_8.bmp", LOAD_OK, 2, 2, 8},
    {"depth_280_is_24.bmp", LOAD_OK, 2, 2, 24},
    {"width_0.bmp", LOAD_ERR_DATA, 0, 2, 24},
    {"height_0.bmp", LOAD_ERR_DATA, 3, 0, 24},
    {"width_negative.bmp", LOAD_ERR_DATA, -3, 2, 24},
    {"height_negative.bmp", LOAD_ERR_DATA, 3, -2, 24},
    {"width_40000_is_negative.bmp", LOAD_ERR_DATA, 40000 - 65536, 1, 24},
    {"width_65537_is_1.bmp", LOAD_OK, 1, 3, 24},
    {"grey_32767x1.bmp", LOAD_OK, 32767, 1, 8},
    {"rgb_1x1.bmp", LOAD_OK, 1, 1, 24},
    {"rgb_3x2_padding.bmp", LOAD_OK, 3, 2, 24},
    {"rgb_4x1_no_padding.bmp", LOAD_OK, 4, 1, 24},
    {"grey_1x1.bmp", LOAD_OK, 1, 1, 8},
    {"grey_5x2_size_computed.bmp", LOAD_OK, 5, 2, 8},
    {"info_header_124.bmp", LOAD_OK, 3, 2, 24},
};

const std::string corpusDir = RAVELINTH_TEST_DATA "/regression";

class RegressionCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(RegressionCorpus, CodeAndRecord)
{
    const CorpusCase &c = GetParam();
    BitmapImage record = sentinelRecord();
    EXPECT_EQ(loadBitmap((corpusDir + "/" + c.file).c_str(), &record), c.code);
    expectRecord({c.file, {}, c.code, c.width, c.height, c.bits, {}}, record);
    expectDrawable(record);
    releaseBitmapPixels(&record);
}

INSTANTIATE_TEST_SUITE_P(Files, RegressionCorpus, ::testing::ValuesIn(corpusCases),
                         [](const ::testing::TestParamInfo<CorpusCase> &info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.size() - 4);
                         });

std::vector<std::string> filesIn(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of the corpus has its expected outcome above, and the files are
// what the generator in the repository writes.
TEST(RegressionCorpusFiles, EachHasAnEntryAndComesFromTheGenerator)
{
    std::vector<std::string> listed;
    for (const CorpusCase &c : corpusCases)
        listed.push_back(c.file);
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> present = filesIn(corpusDir);
    EXPECT_EQ(present, listed);

    const std::string fresh = tempPath("corpus");
    ASSERT_TRUE(std::filesystem::create_directory(fresh));
    const std::string command = std::string(MAKE_REGRESSION_CORPUS) + " \"" + fresh + "\"";
    ASSERT_EQ(system(command.c_str()), 0);  // NOLINT(cert-env33-c): our generator, our path
    EXPECT_EQ(filesIn(fresh), present);
    for (const std::string &name : present) {
        EXPECT_TRUE(readBytes(fresh + "/" + name) == readBytes(corpusDir + "/" + name))
            << name << " differs from what tools/make_regression_corpus.cpp writes";
    }
    std::filesystem::remove_all(fresh);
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
            // Index bytes exactly as stored, from the data offset on.
            const std::vector<uint8_t> file = readBytes(path);
            uint32_t offset = uint32_t(file[10]) | uint32_t(file[11]) << 8 |
                              uint32_t(file[12]) << 16 | uint32_t(file[13]) << 24;
            const size_t rows = bmpStride(record.width, 8) * size_t(std::abs(record.height));
            ASSERT_GE(file.size(), offset + rows);
            EXPECT_EQ(0, memcmp(record.pixels, file.data() + offset, rows));
        }
        releaseBitmapPixels(&record);
    }
}

// The bundled sample is what the generator in the repository makes.
TEST(Sample, GeneratorReproducesIt)
{
    const std::string path = tempPath("sample");
    const std::string command = std::string(MAKE_SAMPLE) + " \"" + path + "\"";
    ASSERT_EQ(system(command.c_str()), 0);  // NOLINT(cert-env33-c): our generator, our path
    EXPECT_TRUE(readBytes(path) == readBytes(RAVELINTH_SAMPLE))
        << "samples/image.bmp differs from what tools/make_sample.cpp writes";
    remove(path.c_str());
}

}  // namespace
