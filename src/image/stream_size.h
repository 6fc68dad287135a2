// How much a file can still deliver, where the platform can tell.
#ifndef RAVELINTH_STREAM_SIZE_H
#define RAVELINTH_STREAM_SIZE_H

#include <cstdint>
#include <cstdio>

// Bytes the stream can still deliver from offset (none from past its end),
// or -1 when that cannot be known (a pipe or a device).
int64_t streamBytesFrom(FILE *file, int64_t offset);

#endif
