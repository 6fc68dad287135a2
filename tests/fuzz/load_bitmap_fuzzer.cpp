// libFuzzer target for the BMP loader. Each input is written to an in-memory
// regular file and loaded by name, as the viewer loads image.bmp; the outcome
// is then checked against the loader's contract, and after a success every
// byte that glDrawPixels would read is touched, so that a buffer shorter than
// the drawing's view shows as an overread.
#include "bitmap_image.h"
#include "drawn_bytes.h"
#include "memory_file.h"

#include <GL/gl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

MemoryFile input;
volatile uint32_t sink;

void violated(const char *what)
{
    fprintf(stderr, "loader contract broken: %s\n", what);
    abort();
}

int16_t headerS16(const uint8_t *p)
{
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

bool sameAsBefore(const BitmapImage &a, const BitmapImage &b)
{
    return a.format == b.format && a.width == b.width && a.height == b.height &&
           a.bitsPerPixel == b.bitsPerPixel && a.pixels == b.pixels;
}

// What the header alone decides: too short, a wrong signature or a
// compressed bitmap is a header error, then the depth byte.
void checkHeaderCodes(const uint8_t *data, size_t size, int code)
{
    const bool badHeader = size < 54 || data[0] != 'B' || data[1] != 'M' ||
                           (data[30] | data[31] | data[32] | data[33]) != 0;
    if (badHeader != (code == LOAD_ERR_HEADER))
        violated("header error code");
    if (badHeader)
        return;
    const bool badDepth = data[28] != 8 && data[28] != 24;
    if (badDepth != (code == LOAD_ERR_DEPTH))
        violated("depth error code");
}

void checkRecord(const uint8_t *data, int code, const BitmapImage &before, const BitmapImage &r)
{
    if (code == LOAD_ERR_HEADER) {
        if (!sameAsBefore(r, before))
            violated("record changed by a header error");
        return;
    }
    if (r.bitsPerPixel != data[28])
        violated("bitsPerPixel is not the header's byte");
    if (code == LOAD_ERR_DEPTH) {
        BitmapImage expected = before;
        expected.bitsPerPixel = data[28];
        if (!sameAsBefore(r, expected))
            violated("record changed beyond bitsPerPixel by a depth error");
        return;
    }
    if (r.width != headerS16(data + 18) || r.height != headerS16(data + 22))
        violated("width or height is not the header's");
    if (code == LOAD_ERR_DATA) {
        if (r.pixels != nullptr || r.format != before.format)
            violated("pixels or format set by a data error");
        return;
    }
    if (r.pixels == nullptr)
        violated("no pixels after a success");
    if (r.format != (r.bitsPerPixel == 8 ? uint32_t(GL_LUMINANCE) : uint32_t(GL_RGB)))
        violated("format does not match the depth");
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

    // Values no load writes, so that a field left alone can be told apart.
    BitmapImage before{};
    before.format = 0x4242;
    before.width = 77;
    before.height = 88;
    before.bitsPerPixel = 99;
    BitmapImage record = before;

    const int code = loadBitmap(input.path, &record);
    if (code != LOAD_OK && code != LOAD_ERR_HEADER && code != LOAD_ERR_DEPTH &&
        code != LOAD_ERR_DATA)
        violated("result code outside the contract");
    checkHeaderCodes(data, size, code);
    checkRecord(data, code, before, record);

    if (code == LOAD_OK) {
        const int64_t drawn = drawnBytes(record);
        uint32_t sum = 0;
        for (int64_t i = 0; i < drawn; ++i)
            sum += record.pixels[i];
        sink = sum;
        releaseBitmapPixels(&record);
    }
    return 0;
}
