#include "bitmap_file_check.h"

#include "bitmap_image.h"
#include "stream_size.h"

int checkBitmapFile(FILE *file, BitmapFileCheck *check)
{
    *check = BitmapFileCheck{};
    check->available = -1;
    check->bytesRead = int64_t(fread(check->bytes, 1, bitmapHeaderSize, file));
    check->header = parseBitmapHeader(check->bytes);
    if (check->bytesRead != bitmapHeaderSize)
        return LOAD_ERR_HEADER;
    const int verdict = checkBitmapHeader(check->header);
    if (verdict != LOAD_OK)
        return verdict;
    check->headerAccepted = true;
    check->layout = pixelLayout(check->header);
    if (!layoutLoadable(check->layout, check->header))
        return LOAD_ERR_DATA;
    // A short file is caught before the allocation, so a tiny file cannot
    // make the loader reserve gigabytes.
    check->available = streamBytesFrom(file, check->layout.dataOffset);
    if (check->available >= 0 && check->available < check->layout.dataSize)
        return LOAD_ERR_DATA;
    return LOAD_OK;
}
