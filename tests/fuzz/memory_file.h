// An in-memory regular file that a fuzz target rewrites with each input and
// hands to code that opens files by name, as the viewer opens image.bmp.
#ifndef RAVELINTH_MEMORY_FILE_H
#define RAVELINTH_MEMORY_FILE_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct MemoryFile {
    int fd;
    char path[64];
};

inline void openMemoryFile(MemoryFile *file, const char *name)
{
    file->fd = memfd_create(name, 0);
    if (file->fd < 0) {
        perror("memfd_create");
        abort();
    }
    snprintf(file->path, sizeof file->path, "/proc/self/fd/%d", file->fd);
}

// Replaces the file's contents with size bytes from data.
inline void rewriteMemoryFile(const MemoryFile &file, const uint8_t *data, size_t size)
{
    if (ftruncate(file.fd, 0) != 0 ||
        (size > 0 && pwrite(file.fd, data, size, 0) != ssize_t(size))) {
        perror("writing the input file");
        abort();
    }
}

#endif
