#include "bitmap_file_check.h"

#include "stream_size.h"

#include <cerrno>

BitmapRefusal checkBitmapFile(FILE *file, BitmapFileCheck *check)
{
    *check = BitmapFileCheck{};
    errno = 0;
    check->bytesRead = int64_t(fread(check->bytes, 1, bitmapHeaderSize, file));
    check->header = parseBitmapHeader(check->bytes);
    if (check->bytesRead != bitmapHeaderSize) {
        if (ferror(file)) {
            check->readError = errno;
            return REFUSED_READ_ERROR;
        }
        // A file too short to be a BMP at all (a text file) is not called a
        // truncated one.
        const BitmapHeader &h = check->header;
        return h.signature[0] != 'B' || h.signature[1] != 'M' ? REFUSED_NOT_BMP
                                                              : REFUSED_SHORT_HEADER;
    }
    const BitmapRefusal refusal = checkBitmapHeader(check->header);
    if (refusal != NOT_REFUSED)
        return refusal;
    check->headerAccepted = true;
    check->layout = pixelLayout(check->header);
    if (!layoutLoadable(check->layout, check->header))
        return REFUSED_NO_SIZE;
    // A short file is caught before the allocation, so a tiny file cannot
    // make the loader reserve gigabytes.
    const int64_t available = streamBytesFrom(file, check->layout.dataOffset);
    check->regularFile = available >= 0;
    if (!check->regularFile)
        return NOT_REFUSED;
    check->available = available;
    return available < check->layout.dataSize ? REFUSED_SHORT_DATA : NOT_REFUSED;
}

int refusalCode(BitmapRefusal refusal)
{
    switch (refusal) {
    case NOT_REFUSED:
        return LOAD_OK;
    case REFUSED_DEPTH:
        return LOAD_ERR_DEPTH;
    case REFUSED_NO_SIZE:
    case REFUSED_SHORT_DATA:
        return LOAD_ERR_DATA;
    case REFUSED_READ_ERROR:
    case REFUSED_NOT_BMP:
    case REFUSED_SHORT_HEADER:
    case REFUSED_COMPRESSED:
        break;
    }
    return LOAD_ERR_HEADER;
}
