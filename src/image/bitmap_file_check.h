// The loader's checks on an open file, up to its pixel data: the header, the
// layout it gives, and whether the file holds that much. The loader starts
// with them, and the launcher runs them alone to say why a file would be
// refused before any window opens.
#ifndef RAVELINTH_BITMAP_FILE_CHECK_H
#define RAVELINTH_BITMAP_FILE_CHECK_H

#include "bitmap_header.h"

#include <cstdint>
#include <cstdio>

struct BitmapFileCheck {
    uint8_t bytes[bitmapHeaderSize];  // the header as read; zero past what the file held
    int64_t bytesRead;                // of the header, up to bitmapHeaderSize
    BitmapHeader header;              // parsed from bytes
    bool headerAccepted;              // checkBitmapHeader passed, so layout is set
    PixelLayout layout;
    int64_t available;  // bytes from the data offset; -1 where the size cannot be known
};

// Reads the header from file, which stands at its start, and returns the code
// loadBitmap would give from what is known before the pixel data is read:
// LOAD_ERR_HEADER, LOAD_ERR_DEPTH, LOAD_ERR_DATA (a layout that cannot be
// loaded, or a file too short for it), else LOAD_OK. The file is left open,
// just past the header.
int checkBitmapFile(FILE *file, BitmapFileCheck *check);

#endif
