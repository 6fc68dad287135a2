// The loader's checks on an open file, up to its pixel data: the header, the
// layout it gives, and whether the file holds that much. The loader starts
// with them, and the launcher runs them alone to say why a file would be
// refused before any window opens.
#ifndef RAVELINTH_BITMAP_FILE_CHECK_H
#define RAVELINTH_BITMAP_FILE_CHECK_H

#include "bitmap_header.h"
#include "bitmap_image.h"

#include <cstdint>
#include <cstdio>

// What the checks found, as far as they went.
struct BitmapFileCheck {
    uint8_t bytes[bitmapHeaderSize];  // the header as read; zero past what the file held
    int64_t bytesRead;                // of the header, up to bitmapHeaderSize
    int readError;                    // errno of a failed read of the header, else 0
    BitmapHeader header;              // parsed from bytes
    bool headerAccepted;              // checkBitmapHeader passed, so layout is set
    PixelLayout layout;
    // Set once the layout is loadable. Only a regular file's size is known;
    // a pipe or a device may hold anything, and is read to find out.
    bool regularFile;
    int64_t available;  // of a regular file, its bytes from the data offset
};

// Reads the header from file, which stands at its start, and returns the
// rule that refuses the file from what is known before the pixel data is
// read, or NOT_REFUSED. The file is left open, just past the header.
BitmapRefusal checkBitmapFile(FILE *file, BitmapFileCheck *check);

#endif
