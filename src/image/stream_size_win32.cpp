#include "stream_size.h"

#include <sys/stat.h>

int64_t streamBytesFrom(FILE *file, int64_t offset)
{
    // The 64-bit form: the plain one stops at 2 GiB.
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG)
        return -1;
    const int64_t size = info.st_size;
    return size > offset ? size - offset : 0;
}
