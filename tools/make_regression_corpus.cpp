// Writes the loader's regression corpus (tests/data/regression): one small
// file for each way a BMP header has been known to mislead a loader, and for
// each edge of what this loader accepts. The loader tests hold the code and
// record each file must give; the fuzzer starts from these files.
// Usage: make_regression_corpus DIR
#include "bmp_writer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Entry {
    const char *name;
    std::vector<uint8_t> bytes;
};

BmpFields fields(int32_t width, int32_t height, uint16_t bits = 24, int64_t sizeImage = -1)
{
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bitCount = bits;
    f.sizeImage = sizeImage;
    return f;
}

std::vector<uint8_t> withOffset(std::vector<uint8_t> file, uint32_t offset)
{
    putLe(file, 10, offset, 4);
    return file;
}

std::vector<uint8_t> cut(std::vector<uint8_t> file, size_t size)
{
    file.resize(size);
    return file;
}

std::vector<uint8_t> withByte(std::vector<uint8_t> file, size_t at, uint8_t value)
{
    file[at] = value;
    return file;
}

BmpFields compressed(uint16_t bits, uint32_t compression)
{
    BmpFields f = fields(2, 2, bits);
    f.compression = compression;
    return f;
}

std::vector<Entry> corpus()
{
    // 3 x 2 at 24 bits: rows of 9 pixel bytes and 3 padding bytes.
    const std::vector<uint8_t> rgb3x2 = makeBmp(fields(3, 2), distinctBytes(24));
    return {
        // Sizes whose product overflows 32 bits or a signed 32-bit size,
        // in files of a few bytes: refused before anything is reserved.
        {"overflow_rows_32767_square.bmp", makeBmp(fields(32767, 32767, 24, 0), distinctBytes(6))},
        {"overflow_rows_8bit_32767_square.bmp",
         makeBmp(fields(32767, 32767, 8, 0), distinctBytes(6))},
        {"overflow_both_sides_negative.bmp",
         makeBmp(fields(-32768, -32768, 24, 0), distinctBytes(6))},
        {"overflow_declared_2GB.bmp", makeBmp(fields(10, 10, 24, 0x7fffffff), distinctBytes(6))},
        {"overflow_declared_negative.bmp",
         makeBmp(fields(2, 2, 24, 0xffffffff), distinctBytes(16))},
        {"overflow_rows_offset_past_end.bmp",
         withOffset(makeBmp(fields(32767, 32767, 24, 0), distinctBytes(6)), 1000)},
        // Only the low 16 bits count: a reader of all 32 would overflow.
        {"overflow_width_high_bits.bmp", makeBmp(fields(0x40000001, 2, 24, 0), distinctBytes(8))},

        // A size field that disagrees with the rows drawing reads.
        {"size_below_rows_by_one.bmp", makeBmp(fields(3, 2, 24, 23), distinctBytes(24))},
        {"size_8bit_below_rows_by_one.bmp", makeBmp(fields(5, 2, 8, 15), distinctBytes(16))},
        {"size_one_byte_for_100_rows.bmp", makeBmp(fields(100, 100, 24, 1), distinctBytes(1))},
        {"size_above_rows.bmp", makeBmp(fields(3, 2, 24, 29), distinctBytes(29))},
        {"size_above_file.bmp", makeBmp(fields(3, 2, 24, 40), distinctBytes(24))},
        {"size_given_width_0.bmp", makeBmp(fields(0, 2, 24, 8), distinctBytes(8))},
        {"size_given_height_0.bmp", makeBmp(fields(3, 0, 24, 12), distinctBytes(12))},
        {"size_given_width_negative.bmp", makeBmp(fields(-3, 2, 24, 24), distinctBytes(24))},
        {"size_given_top_down.bmp", makeBmp(fields(3, -2, 24, 24), distinctBytes(24))},

        // Where the data is said to start.
        {"offset_past_end.bmp", withOffset(rgb3x2, uint32_t(rgb3x2.size()) + 1)},
        {"offset_at_end.bmp", withOffset(rgb3x2, uint32_t(rgb3x2.size()))},
        {"offset_2_pow_31.bmp", withOffset(rgb3x2, 0x80000000u)},
        {"offset_all_ones.bmp", withOffset(rgb3x2, 0xffffffffu)},
        {"offset_0_means_54.bmp", withOffset(makeBmp(fields(3, 2), distinctBytes(24)), 0)},
        {"offset_inside_header.bmp", withOffset(rgb3x2, 2)},
        {"offset_after_gap.bmp",
         [] {
             BmpFields f = fields(3, 2);
             f.offBits = 300;
             return makeBmp(f, distinctBytes(24));
         }()},

        // Headers cut short.
        {"header_empty.bmp", {}},
        {"header_1_byte.bmp", cut(rgb3x2, 1)},
        {"header_signature_only.bmp", cut(rgb3x2, 2)},
        {"header_53_bytes.bmp", cut(rgb3x2, 53)},
        {"header_only.bmp", cut(rgb3x2, 54)},

        // Data cut short.
        {"data_one_byte_short.bmp", cut(rgb3x2, rgb3x2.size() - 1)},
        {"data_8bit_one_byte_short.bmp", cut(makeBmp(fields(5, 2, 8), distinctBytes(16)), 54 + 15)},
        {"data_last_row_unpadded.bmp", makeBmp(fields(3, 2, 24, 0), distinctBytes(21))},

        // The signature, the compression field and the depth byte.
        {"signature_BA.bmp", withByte(rgb3x2, 1, 'A')},
        {"signature_MB.bmp", withByte(withByte(rgb3x2, 0, 'M'), 1, 'B')},
        {"signature_lower_case.bmp", withByte(withByte(rgb3x2, 0, 'b'), 1, 'm')},
        {"compression_rle8.bmp", makeBmp(compressed(8, 1), distinctBytes(16))},
        {"compression_rle4.bmp", makeBmp(compressed(4, 2), distinctBytes(16))},
        {"compression_bitfields_32bit.bmp", makeBmp(compressed(32, 3), distinctBytes(16))},
        {"compression_top_byte.bmp", makeBmp(compressed(24, 0x01000000), distinctBytes(16))},
        {"depth_0.bmp", makeBmp(fields(2, 2, 0), distinctBytes(16))},
        {"depth_1.bmp", makeBmp(fields(2, 2, 1), distinctBytes(16))},
        {"depth_4.bmp", makeBmp(fields(2, 2, 4), distinctBytes(16))},
        {"depth_16.bmp", makeBmp(fields(2, 2, 16), distinctBytes(16))},
        {"depth_32.bmp", makeBmp(fields(2, 2, 32), distinctBytes(16))},
        {"depth_544_is_32.bmp", makeBmp(fields(2, 2, 544), distinctBytes(16))},
        {"depth_264_is_8.bmp", makeBmp(fields(2, 2, 264), distinctBytes(8))},
        {"depth_280_is_24.bmp", makeBmp(fields(2, 2, 280), distinctBytes(16))},

        // Sides: zero, negative, beyond 16 bits, and the largest drawable.
        {"width_0.bmp", makeBmp(fields(0, 2, 24, 0), distinctBytes(24))},
        {"height_0.bmp", makeBmp(fields(3, 0, 24, 0), distinctBytes(24))},
        {"width_negative.bmp", makeBmp(fields(-3, 2, 24, 0), distinctBytes(24))},
        {"height_negative.bmp", makeBmp(fields(3, -2, 24, 0), distinctBytes(24))},
        {"width_40000_is_negative.bmp", makeBmp(fields(40000, 1, 24, 0), distinctBytes(16))},
        {"width_65537_is_1.bmp", makeBmp(fields(65537, 3, 24, 0), distinctBytes(12))},
        {"grey_32767x1.bmp", makeBmp(fields(32767, 1, 8, 0), distinctBytes(32768))},

        // Good files at the edges of the row layout.
        {"rgb_1x1.bmp", makeBmp(fields(1, 1), distinctBytes(4))},
        {"rgb_3x2_padding.bmp", rgb3x2},
        {"rgb_4x1_no_padding.bmp", makeBmp(fields(4, 1), distinctBytes(12))},
        {"grey_1x1.bmp", makeBmp(fields(1, 1, 8), distinctBytes(4))},
        {"grey_5x2_size_computed.bmp", makeBmp(fields(5, 2, 8, 0), distinctBytes(16))},
        {"info_header_124.bmp",
         [] {
             BmpFields f = fields(3, 2);
             f.infoSize = 124;
             return makeBmp(f, distinctBytes(24));
         }()},
    };
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    for (const Entry &entry : corpus()) {
        const std::string path = std::string(argv[1]) + "/" + entry.name;
        if (!writeFile(path, entry.bytes)) {
            perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
