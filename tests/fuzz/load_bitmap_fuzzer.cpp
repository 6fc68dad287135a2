// libFuzzer target for the BMP loader. Each input is written to an in-memory
// regular file and loaded by name, as the viewer loads image.bmp; the outcome
// is then checked against the loader's contract, and after a success the
// buffer's bytes against the file's and every byte that glDrawPixels would
// read is touched, so that a buffer shorter than the drawing's view shows as
// an overread.
#include "bitmap_header.h"
#include "bitmap_image.h"
#include "drawn_bytes.h"
#include "exchanged_rows.h"
#include "load_outcome.h"
#include "memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

MemoryFile input;
volatile uint32_t sink;

void violated(const char *what)
{
    fprintf(stderr, "loader contract broken: %s\n", what);
    abort();
}

// What the header alone decides, stated here over its named fields: too
// short, a wrong signature or a compressed bitmap is a header error, then
// the depth byte. checkBitmapHeader must name the same rule.
void checkHeaderCodes(const uint8_t *data, size_t size, int code)
{
    int rule = LOAD_ERR_HEADER;
    if (size >= size_t(bitmapHeaderSize)) {
        const BitmapHeader h = parseBitmapHeader(data);
        BitmapRefusal refusal = NOT_REFUSED;
        if (h.signature[0] != 'B' || h.signature[1] != 'M') {
            refusal = REFUSED_NOT_BMP;
        } else if (h.compression != 0) {
            refusal = REFUSED_COMPRESSED;
        } else if (h.bitsPerPixel != 8 && h.bitsPerPixel != 24) {
            refusal = REFUSED_DEPTH;
            rule = LOAD_ERR_DEPTH;
        } else {
            rule = LOAD_OK;
        }
        if (checkBitmapHeader(h) != refusal)
            violated("checkBitmapHeader disagrees with the header's rules");
    }
    if ((rule == LOAD_ERR_HEADER) != (code == LOAD_ERR_HEADER))
        violated("header error code");
    if ((rule == LOAD_ERR_DEPTH) != (code == LOAD_ERR_DEPTH))
        violated("depth error code");
}

// The record as the code leaves it, with the header's values where the code
// has read them (past a header error, the input holds a whole header); a
// top-down picture that loads stands bottom-up, its height positive.
void checkRecord(const uint8_t *data, int code, const BitmapImage &before, const BitmapImage &r)
{
    LoadOutcome outcome = {code, 0, 0, 0, {}};
    if (code != LOAD_ERR_HEADER) {
        const BitmapHeader h = parseBitmapHeader(data);
        outcome.width = h.width;
        outcome.height = code == LOAD_OK && h.height < 0 ? int16_t(-h.height) : h.height;
        outcome.bitsPerPixel = h.bitsPerPixel;
    }
    const std::string problem = recordProblem(before, outcome, r);
    if (!problem.empty())
        violated(problem.c_str());
}

// A loaded buffer against the rules stated plainly: the data size's bytes
// from the data offset, every whole 24-bit pixel of the rows exchanged, and
// a top-down file's rows turned bottom-up. A negative width and a height of
// -32768 never load.
void checkPixels(const uint8_t *data, size_t size, const BitmapImage &r)
{
    const BitmapHeader h = parseBitmapHeader(data);
    if (h.width < 0 || h.height == INT16_MIN)
        violated("a negative width or a height of -32768 loaded");
    const int64_t rows = h.height < 0 ? -int64_t(h.height) : int64_t(h.height);
    const PixelRows layout = rowsOf(h.width, rows, h.bitsPerPixel == 24);
    const int64_t length = h.imageSize != 0 ? int64_t(h.imageSize) : layout.stride * rows;
    const int64_t offset = h.dataOffset != 0 ? int64_t(h.dataOffset) : bitmapHeaderSize;
    if (length <= 0)
        violated("loaded without a data size");
    if (offset + length > int64_t(size))
        violated("loaded more data than the file holds");
    if (length < layout.stride * rows)
        violated("loaded fewer bytes than the rows drawing reads");
    std::vector<uint8_t> want =
        exchangedRows(std::vector<uint8_t>(data + offset, data + offset + length), layout);
    if (h.height < 0)
        want = turnedBottomUp(want, layout.stride, rows);
    if (memcmp(r.pixels, want.data(), size_t(length)) != 0)
        violated("pixel bytes differ from the file's rows");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    openMemoryFile(&input, "image.bmp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    rewriteMemoryFile(input, data, size);

    const BitmapImage before = sentinelRecord();
    BitmapImage record = before;

    const int code = loadBitmap(input.path, &record);
    if (code != LOAD_OK && code != LOAD_ERR_HEADER && code != LOAD_ERR_DEPTH &&
        code != LOAD_ERR_DATA)
        violated("result code outside the contract");
    checkHeaderCodes(data, size, code);
    checkRecord(data, code, before, record);

    if (code == LOAD_OK) {
        checkPixels(data, size, record);
        const int64_t drawn = drawnBytes(record);
        uint32_t sum = 0;
        for (int64_t i = 0; i < drawn; ++i)
            sum += record.pixels[i];
        sink = sum;
        releaseBitmapPixels(&record);
    }
    return 0;
}
