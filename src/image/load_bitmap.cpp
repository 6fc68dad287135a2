// Reads uncompressed 8- and 24-bit Windows bitmaps into a BitmapImage.
#include "bitmap_image.h"
#include "pixel_buffer.h"
#include "read_pixels.h"
#include "stream_size.h"

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>

namespace {

const int headerSize = 54;

uint32_t readU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int16_t readS16(const uint8_t *p)
{
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

int failWith(FILE *file, int code)
{
    fclose(file);
    return code;
}

}  // namespace

int loadBitmap(const char *path, BitmapImage *image)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return LOAD_ERR_OPEN;

    uint8_t header[headerSize];
    if (fread(header, 1, headerSize, file) != size_t(headerSize))
        return failWith(file, LOAD_ERR_HEADER);
    if (header[0] != 'B' || header[1] != 'M')
        return failWith(file, LOAD_ERR_HEADER);
    if (readU32(header + 30) != 0)
        return failWith(file, LOAD_ERR_HEADER);

    image->bitsPerPixel = header[28];
    if (image->bitsPerPixel != 8 && image->bitsPerPixel != 24)
        return failWith(file, LOAD_ERR_DEPTH);

    const int64_t bytesPerPixel = image->bitsPerPixel / 8;
    image->width = readS16(header + 18);
    image->height = readS16(header + 22);
    const int64_t width = image->width;
    const int64_t height = image->height;

    // |width| and |height| are below 2^15, so the stride is below 2^17 and
    // stride x height below 2^32: 64-bit arithmetic cannot overflow here.
    const int64_t stride = (width * bytesPerPixel + 3) / 4 * 4;
    const int64_t rowsSize = stride * height;
    const int64_t declared = int32_t(readU32(header + 34));
    const int64_t dataSize = declared != 0 ? declared : rowsSize;

    // Drawing reads height rows of stride bytes: a smaller declared size
    // would let it read past the buffer.
    if (declared != 0 && width > 0 && height > 0 && declared < rowsSize)
        return failWith(file, LOAD_ERR_DATA);

    const uint32_t offBits = readU32(header + 10);
    if (offBits >= 0x80000000u)
        return failWith(file, LOAD_ERR_DATA);
    const int64_t dataOffset = offBits != 0 ? int64_t(offBits) : headerSize;
    fseek(file, long(dataOffset), SEEK_SET);

    if (dataSize <= 0 || uint64_t(dataSize) > SIZE_MAX)
        return failWith(file, LOAD_ERR_DATA);
    // A short file is caught before the allocation, so a tiny file cannot
    // make us reserve gigabytes.
    const int64_t available = streamBytesFrom(file, dataOffset);
    if (available >= 0 && available < dataSize)
        return failWith(file, LOAD_ERR_DATA);

    // Not zero-filled: every byte is about to be overwritten by the read, and
    // a zero-filling pass would cost as much as the read itself.
    uint8_t *pixels = allocatePixels(dataSize);
    if (!pixels)
        return failWith(file, LOAD_ERR_DATA);
    const PixelRows rows = {width, height, stride, image->bitsPerPixel == 24};
    // 8-bit data needs no pass after the read: one piece is cheapest.
    if (!readPixelData(file, dataOffset, pixels, dataSize, rows,
                       rows.bgr ? pixelChunk : dataSize)) {
        freePixels(pixels);
        return failWith(file, LOAD_ERR_DATA);
    }
    fclose(file);

    image->pixels = pixels;
    image->format = image->bitsPerPixel == 8 ? GL_LUMINANCE : GL_RGB;
    return LOAD_OK;
}

void releaseBitmapPixels(BitmapImage *image)
{
    freePixels(image->pixels);
    image->pixels = nullptr;
}
