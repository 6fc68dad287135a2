/*
 * Sizes a regular file through fstat, so the stream's position never moves.
 */
#include "stream_size.h"

#include <sys/stat.h>

int64_t streamBytesFrom(FILE *file, int64_t offset)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const int64_t size = info.st_size;
    // Size 10, offset 12 gives 0.
    return size > offset ? size - offset : 0;
}
