// Reads uncompressed 8- and 24-bit BMP files into a BitmapImage record.
#include "bitmap_file_check.h"
#include "bitmap_header.h"
#include "bitmap_image.h"
#include "parallel_read.h"
#include "pixel_buffer.h"
#include "read_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int failWith(FILE *file, int code)
{
    fclose(file);
    return code;
}

// Moves a stream that cannot seek (a pipe, a device) from just after the
// header to offset by reading, so that it gives the same bytes a regular
// file would. An offset inside the header is served from its bytes instead:
// returns how many of them start the pixel data (0 when the stream stands
// at offset), or -1 when the stream ends first.
int64_t skipTo(FILE *file, int64_t offset)
{
    if (offset < bitmapHeaderSize)
        return bitmapHeaderSize - offset;
    uint8_t discard[4096];
    for (int64_t left = offset - bitmapHeaderSize; left > 0;) {
        const size_t n = size_t(std::min<int64_t>(left, sizeof discard));
        if (fread(discard, 1, n, file) != n)
            return -1;
        left -= int64_t(n);
    }
    return 0;
}

}  // namespace

int loadBitmap(const char *path, BitmapImage *image)
{
    // A record that holds an earlier picture starts afresh, so that no field
    // of the earlier load can be paired with the new sizes.
    if (image->pixels) {
        releaseBitmapPixels(image);
        *image = BitmapImage{};
    }

    FILE *file = fopen(path, "rb");
    if (!file)
        return LOAD_ERR_OPEN;

    BitmapFileCheck check;
    const int verdict = refusalCode(checkBitmapFile(file, &check));
    if (verdict == LOAD_ERR_HEADER)
        return failWith(file, verdict);
    const BitmapHeader &header = check.header;
    // The rejected depth is kept: it tells what the file held.
    image->bitsPerPixel = header.bitsPerPixel;
    if (!check.headerAccepted)
        return failWith(file, verdict);
    // Kept on a failed data read too: the viewer still fits its window to
    // the size the file claims.
    image->width = header.width;
    image->height = header.height;
    if (verdict != LOAD_OK)
        return failWith(file, verdict);
    const PixelLayout &layout = check.layout;
    const uint8_t *bytes = check.bytes;

    int64_t fromHeader = 0;
    const bool regularFile = check.regularFile;
    if (regularFile) {
        if (fseek(file, long(layout.dataOffset), SEEK_SET) != 0)
            return failWith(file, LOAD_ERR_DATA);
    } else {
        fromHeader = skipTo(file, layout.dataOffset);
        if (fromHeader < 0)
            return failWith(file, LOAD_ERR_DATA);
        fromHeader = std::min(fromHeader, layout.dataSize);
    }

    // Not zero-filled: every byte is about to be overwritten by the read, and
    // a zero-filling pass would cost as much as the read itself.
    uint8_t *pixels = allocatePixels(size_t(layout.dataSize));
    if (!pixels)
        return failWith(file, LOAD_ERR_DATA);
    if (fromHeader > 0)
        memcpy(pixels, bytes + layout.dataOffset, size_t(fromHeader));
    const PixelRows rows = {header.width, layout.rows, layout.stride, header.bitsPerPixel == 24};
    // 8-bit data needs no pass after the read: one piece is cheapest.
    const int64_t chunk = rows.bgr ? pixelChunk : layout.dataSize;
    if (!readPixelData(file, regularFile, layout.dataOffset, pixels, fromHeader, layout.dataSize,
                       rows, chunk)) {
        freePixels(pixels);
        return failWith(file, LOAD_ERR_DATA);
    }
    fclose(file);
    // glDrawPixels takes the bottom row first; layoutLoadable has made sure
    // that every row lies inside the buffer. A pass over memory, not the
    // file: as many workers as a read of that size, from a pipe too.
    if (layout.topDown)
        reverseRowsParallel(pixels, layout.stride, layout.rows, pixelWorkersFor(layout.rowsSize));

    image->pixels = pixels;
    // The rows now stand bottom-up like any other picture's. A failed load
    // keeps the header's negative height, as it keeps every other value.
    image->height = int16_t(layout.rows);
    image->format = header.bitsPerPixel == 8 ? bitmapFormatLuminance : bitmapFormatRgb;
    return LOAD_OK;
}

void releaseBitmapPixels(BitmapImage *image)
{
    freePixels(image->pixels);
    image->pixels = nullptr;
}
