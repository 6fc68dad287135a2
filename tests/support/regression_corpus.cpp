#include "regression_corpus.h"

#include "bmp_writer.h"
#include "exchanged_rows.h"

namespace {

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
    BmpFields f = bmpFields(2, 2, bits);
    f.compression = compression;
    return f;
}

std::vector<uint8_t> bytesFrom(const std::vector<uint8_t> &file, size_t at, size_t count)
{
    return std::vector<uint8_t>(file.begin() + long(at), file.begin() + long(at + count));
}

}  // namespace

std::vector<FileCase> regressionCorpus()
{
    const auto d = distinctBytes;
    // 3 x 2 at 24 bits: rows of 9 pixel bytes and 3 padding bytes.
    const std::vector<uint8_t> rgb3x2 = makeBmp(bmpFields(3, 2), d(24));
    const std::vector<uint8_t> rgb3x2Pixels = exchanged(d(24), 3, 2);
    const std::vector<uint8_t> insideHeader = withOffset(rgb3x2, 2);
    // The same 3 x 2 bytes stored top row first: loaded bottom-up.
    const std::vector<uint8_t> rgb3x2TurnedPixels = turnedBottomUp(rgb3x2Pixels, 12, 2);
    const std::vector<uint8_t> topDownInsideHeader =
        withOffset(makeBmp(bmpFields(3, -2), d(24)), 2);
    return {
        // Sizes whose product overflows 32 bits or a signed 32-bit size,
        // in files of a few bytes: refused before anything is reserved.
        {"overflow_rows_32767_square.bmp", makeBmp(bmpFields(32767, 32767, 24, 0), d(6)),
         refusedData(32767, 32767, 24)},
        {"overflow_rows_8bit_32767_square.bmp", makeBmp(bmpFields(32767, 32767, 8, 0), d(6)),
         refusedData(32767, 32767, 8)},
        {"overflow_both_sides_negative.bmp", makeBmp(bmpFields(-32768, -32768, 24, 0), d(6)),
         refusedData(-32768, -32768, 24)},
        {"overflow_declared_2GB.bmp", makeBmp(bmpFields(10, 10, 24, 0x7fffffff), d(6)),
         refusedData(10, 10, 24)},
        {"overflow_declared_negative.bmp", makeBmp(bmpFields(2, 2, 24, 0xffffffff), d(16)),
         refusedData(2, 2, 24)},
        {"overflow_declared_2_pow_31.bmp", makeBmp(bmpFields(3, 2, 24, 0x80000000), d(24)),
         refusedData(3, 2, 24)},
        {"overflow_rows_offset_past_end.bmp",
         withOffset(makeBmp(bmpFields(32767, 32767, 24, 0), d(6)), 1000),
         refusedData(32767, 32767, 24)},
        // Only the low 16 bits count: a reader of all 32 would overflow.
        {"overflow_width_high_bits.bmp", makeBmp(bmpFields(0x40000001, 2, 24, 0), d(8)),
         loaded(1, 2, 24, exchanged(d(8), 1, 2))},

        // A size field that disagrees with the rows drawing reads. A larger
        // one is read whole, its bytes past the last row as read; with a
        // side of zero nothing is drawn, so nothing is exchanged.
        {"size_below_rows_by_one.bmp", makeBmp(bmpFields(3, 2, 24, 23), d(24)),
         refusedData(3, 2, 24)},
        {"size_8bit_below_rows_by_one.bmp", makeBmp(bmpFields(5, 2, 8, 15), d(16)),
         refusedData(5, 2, 8)},
        {"size_one_byte_for_100_rows.bmp", makeBmp(bmpFields(100, 100, 24, 1), d(1)),
         refusedData(100, 100, 24)},
        {"size_above_rows.bmp", makeBmp(bmpFields(3, 2, 24, 29), d(29)),
         loaded(3, 2, 24, exchanged(d(29), 3, 2))},
        {"size_above_file.bmp", makeBmp(bmpFields(3, 2, 24, 40), d(24)), refusedData(3, 2, 24)},
        {"size_given_width_0.bmp", makeBmp(bmpFields(0, 2, 24, 8), d(8)), loaded(0, 2, 24, d(8))},
        {"size_given_height_0.bmp", makeBmp(bmpFields(3, 0, 24, 12), d(12)),
         loaded(3, 0, 24, d(12))},
        // A negative width is no picture, whatever the size field says.
        {"size_given_width_negative.bmp", makeBmp(bmpFields(-3, 2, 24, 24), d(24)),
         refusedData(-3, 2, 24)},

        // A negative height: rows stored top row first, loaded bottom-up
        // with the height positive, with or without a size field; the size
        // field's rules as for any file, a failure keeping the header's
        // height.
        {"size_given_top_down.bmp", makeBmp(bmpFields(3, -2, 24, 24), d(24)),
         loaded(3, 2, 24, rgb3x2TurnedPixels)},
        {"height_negative.bmp", makeBmp(bmpFields(3, -2, 24, 0), d(24)),
         loaded(3, 2, 24, rgb3x2TurnedPixels)},
        {"top_down_grey_5x3_size_computed.bmp", makeBmp(bmpFields(5, -3, 8, 0), d(24)),
         loaded(5, 3, 8, turnedBottomUp(d(24), 8, 3))},
        {"top_down_grey_5x3_size_given.bmp", makeBmp(bmpFields(5, -3, 8, 24), d(24)),
         loaded(5, 3, 8, turnedBottomUp(d(24), 8, 3))},
        {"top_down_one_row.bmp", makeBmp(bmpFields(4, -1, 24, 0), d(12)),
         loaded(4, 1, 24, exchanged(d(12), 4, 1))},
        {"top_down_size_above_rows.bmp", makeBmp(bmpFields(3, -2, 24, 29), d(29)),
         loaded(3, 2, 24, turnedBottomUp(exchanged(d(29), 3, 2), 12, 2))},
        {"top_down_size_below_rows_by_one.bmp", makeBmp(bmpFields(3, -2, 24, 23), d(24)),
         refusedData(3, -2, 24)},
        {"top_down_data_one_byte_short.bmp", makeBmp(bmpFields(3, -2, 24, 0), d(23)),
         refusedData(3, -2, 24)},
        {"top_down_size_given_width_0.bmp", makeBmp(bmpFields(0, -2, 24, 8), d(8)),
         loaded(0, 2, 24, d(8))},
        {"top_down_width_negative_size_given.bmp", makeBmp(bmpFields(-3, -2, 24, 24), d(24)),
         refusedData(-3, -2, 24)},
        {"top_down_offset_inside_header.bmp", topDownInsideHeader,
         loaded(3, 2, 24,
                turnedBottomUp(exchanged(bytesFrom(topDownInsideHeader, 2, 24), 3, 2), 12, 2))},
        {"top_down_height_minus_32768.bmp", makeBmp(bmpFields(1, -32768, 8, 0), d(64)),
         refusedData(1, -32768, 8)},
        {"overflow_rows_top_down_32767_square.bmp", makeBmp(bmpFields(32767, -32767, 24, 0), d(6)),
         refusedData(32767, -32767, 24)},

        // Where the data is said to start.
        {"offset_past_end.bmp", withOffset(rgb3x2, uint32_t(rgb3x2.size()) + 1),
         refusedData(3, 2, 24)},
        {"offset_at_end.bmp", withOffset(rgb3x2, uint32_t(rgb3x2.size())), refusedData(3, 2, 24)},
        {"offset_2_pow_31.bmp", withOffset(rgb3x2, 0x80000000u), refusedData(3, 2, 24)},
        {"offset_all_ones.bmp", withOffset(rgb3x2, 0xffffffffu), refusedData(3, 2, 24)},
        {"offset_0_means_54.bmp", withOffset(rgb3x2, 0), loaded(3, 2, 24, rgb3x2Pixels)},
        {"offset_inside_header.bmp", insideHeader,
         loaded(3, 2, 24, exchanged(bytesFrom(insideHeader, 2, 24), 3, 2))},
        {"offset_after_gap.bmp",
         [&] {
             BmpFields f = bmpFields(3, 2);
             f.offBits = 300;  // skipped by the seek
             return makeBmp(f, d(24));
         }(),
         loaded(3, 2, 24, rgb3x2Pixels)},

        // Headers cut short.
        {"header_empty.bmp", {}, refusedHeader()},
        {"header_1_byte.bmp", cut(rgb3x2, 1), refusedHeader()},
        {"header_signature_only.bmp", cut(rgb3x2, 2), refusedHeader()},
        {"header_53_bytes.bmp", cut(rgb3x2, 53), refusedHeader()},
        {"header_only.bmp", cut(rgb3x2, 54), refusedData(3, 2, 24)},

        // Data cut short.
        {"data_one_byte_short.bmp", cut(rgb3x2, rgb3x2.size() - 1), refusedData(3, 2, 24)},
        {"data_8bit_one_byte_short.bmp", cut(makeBmp(bmpFields(5, 2, 8), d(16)), 54 + 15),
         refusedData(5, 2, 8)},
        {"data_last_row_unpadded.bmp", makeBmp(bmpFields(3, 2, 24, 0), d(21)),
         refusedData(3, 2, 24)},

        // The signature, the compression field and the depth byte.
        {"signature_BA.bmp", withByte(rgb3x2, 1, 'A'), refusedHeader()},
        {"signature_MB.bmp", withByte(withByte(rgb3x2, 0, 'M'), 1, 'B'), refusedHeader()},
        {"signature_lower_case.bmp", withByte(withByte(rgb3x2, 0, 'b'), 1, 'm'), refusedHeader()},
        {"compression_rle8.bmp", makeBmp(compressed(8, 1), d(16)), refusedHeader()},
        {"compression_rle4.bmp", makeBmp(compressed(4, 2), d(16)), refusedHeader()},
        {"compression_bitfields_32bit.bmp", makeBmp(compressed(32, 3), d(16)), refusedHeader()},
        {"compression_jpeg.bmp", makeBmp(compressed(8, 4), d(16)), refusedHeader()},
        {"compression_png.bmp", makeBmp(compressed(8, 5), d(16)), refusedHeader()},
        {"compression_top_byte.bmp", makeBmp(compressed(24, 0x01000000), d(16)), refusedHeader()},
        {"depth_0.bmp", makeBmp(bmpFields(2, 2, 0), d(16)), refusedDepth(0)},
        {"depth_1.bmp", makeBmp(bmpFields(2, 2, 1), d(16)), refusedDepth(1)},
        {"depth_4.bmp", makeBmp(bmpFields(2, 2, 4), d(16)), refusedDepth(4)},
        {"depth_16.bmp", makeBmp(bmpFields(2, 2, 16), d(16)), refusedDepth(16)},
        {"depth_32.bmp", makeBmp(bmpFields(2, 2, 32), d(16)), refusedDepth(32)},
        {"depth_48.bmp", makeBmp(bmpFields(2, 2, 48), d(16)), refusedDepth(48)},
        {"depth_64.bmp", makeBmp(bmpFields(2, 2, 64), d(16)), refusedDepth(64)},
        // Only the low byte of the depth counts.
        {"depth_544_is_32.bmp", makeBmp(bmpFields(2, 2, 544), d(16)), refusedDepth(32)},
        {"depth_265_is_9.bmp", makeBmp(bmpFields(2, 2, 265), d(16)), refusedDepth(9)},
        {"depth_264_is_8.bmp", makeBmp(bmpFields(2, 2, 264), d(8)), loaded(2, 2, 8, d(8))},
        {"depth_280_is_24.bmp", makeBmp(bmpFields(2, 2, 280), d(16)),
         loaded(2, 2, 24, exchanged(d(16), 2, 2))},

        // Sides: zero, negative, beyond 16 bits, and the largest drawable.
        {"width_0.bmp", makeBmp(bmpFields(0, 2, 24, 0), d(24)), refusedData(0, 2, 24)},
        {"height_0.bmp", makeBmp(bmpFields(3, 0, 24, 0), d(24)), refusedData(3, 0, 24)},
        {"width_negative.bmp", makeBmp(bmpFields(-3, 2, 24, 0), d(24)), refusedData(-3, 2, 24)},
        {"width_40000_is_negative.bmp", makeBmp(bmpFields(40000, 1, 24, 0), d(16)),
         refusedData(40000 - 65536, 1, 24)},
        {"width_65537_is_1.bmp", makeBmp(bmpFields(65537, 3, 24, 0), d(12)),
         loaded(1, 3, 24, exchanged(d(12), 1, 3))},
        {"grey_32767x1.bmp", makeBmp(bmpFields(32767, 1, 8, 0), d(32768)),
         loaded(32767, 1, 8, d(32768))},

        // Good files at the edges of the row layout; 8-bit index bytes as read.
        {"rgb_1x1.bmp", makeBmp(bmpFields(1, 1), d(4)), loaded(1, 1, 24, exchanged(d(4), 1, 1))},
        {"rgb_3x2_padding.bmp", rgb3x2, loaded(3, 2, 24, rgb3x2Pixels)},
        {"rgb_4x1_no_padding.bmp", makeBmp(bmpFields(4, 1), d(12)),
         loaded(4, 1, 24, exchanged(d(12), 4, 1))},
        {"grey_1x1.bmp", makeBmp(bmpFields(1, 1, 8), d(4)), loaded(1, 1, 8, d(4))},
        {"grey_5x2_size_computed.bmp", makeBmp(bmpFields(5, 2, 8, 0), d(16)),
         loaded(5, 2, 8, d(16))},
        {"grey_5x2_palette.bmp",
         [&] {
             BmpFields f = bmpFields(5, 2, 8, 0);
             f.paletteEntries = 256;  // data after it, at 1078
             return makeBmp(f, d(16));
         }(),
         loaded(5, 2, 8, d(16))},
        {"info_header_124.bmp",
         [&] {
             BmpFields f = bmpFields(3, 2);
             f.infoSize = 124;  // data at 138, as common writers put it
             return makeBmp(f, d(24));
         }(),
         loaded(3, 2, 24, rgb3x2Pixels)},
    };
}
