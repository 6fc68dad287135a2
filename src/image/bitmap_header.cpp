#include "bitmap_header.h"

#include <cstdint>

namespace {

uint32_t readU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int16_t readS16(const uint8_t *p)
{
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

}  // namespace

BitmapHeader parseBitmapHeader(const uint8_t *bytes)
{
    BitmapHeader h;
    h.signature[0] = bytes[0];
    h.signature[1] = bytes[1];
    h.dataOffset = readU32(bytes + 10);
    h.width = readS16(bytes + 18);
    h.height = readS16(bytes + 22);
    h.bitsPerPixel = bytes[28];
    h.compression = readU32(bytes + 30);
    h.imageSize = int32_t(readU32(bytes + 34));
    return h;
}

BitmapRefusal checkBitmapHeader(const BitmapHeader &header)
{
    if (header.signature[0] != 'B' || header.signature[1] != 'M')
        return REFUSED_NOT_BMP;
    if (header.compression != 0)
        return REFUSED_COMPRESSED;
    if (header.bitsPerPixel != 8 && header.bitsPerPixel != 24)
        return REFUSED_DEPTH;
    return NOT_REFUSED;
}

PixelLayout pixelLayout(const BitmapHeader &header)
{
    const int64_t bytesPerPixel = header.bitsPerPixel / 8;
    // |width| and |height| are below 2^15, so the stride is below 2^17 and
    // stride x height below 2^32: 64-bit arithmetic cannot overflow here.
    PixelLayout layout;
    layout.stride = (header.width * bytesPerPixel + 3) / 4 * 4;
    layout.topDown = header.height < 0;
    layout.rows = layout.topDown ? -int64_t(header.height) : int64_t(header.height);
    layout.rowsSize = layout.stride * layout.rows;
    layout.dataSize = header.imageSize != 0 ? int64_t(header.imageSize) : layout.rowsSize;
    layout.dataOffset = header.dataOffset != 0 ? int64_t(header.dataOffset) : bitmapHeaderSize;
    return layout;
}

bool layoutLoadable(const PixelLayout &layout, const BitmapHeader &header)
{
    // A negative width has no meaning in any BMP; a declared size must not
    // make such a header pass.
    if (header.width < 0)
        return false;
    // -32768 is 32768 rows stored top-down: one more than the record's
    // 16-bit height can hold once turned positive, so refused, not wrapped.
    if (header.height == INT16_MIN)
        return false;
    // Drawing reads height rows of stride bytes: a smaller declared size
    // would let it read past the buffer.
    if (header.imageSize != 0 && header.width > 0 && layout.rows > 0 &&
        layout.dataSize < layout.rowsSize)
        return false;
    // Past 2^31 the offset is no file position a 32-bit seek can reach; such
    // a file is refused rather than read from wherever the stream stands.
    if (header.dataOffset >= 0x80000000u)
        return false;
    return layout.dataSize > 0 && uint64_t(layout.dataSize) <= SIZE_MAX;
}
