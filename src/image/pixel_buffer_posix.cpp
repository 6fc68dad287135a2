#include "pixel_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

size_t pageSize()
{
    static const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? size_t(size) : 4096;
}

}  // namespace

uint8_t *allocatePixels(size_t size)
{
    // On a page boundary, so that chunks of whole pages can be prefaulted
    // whole.
    void *p = nullptr;
    if (posix_memalign(&p, pageSize(), size) != 0)
        return nullptr;
    return static_cast<uint8_t *>(p);
}

void prefaultPixels(uint8_t *p, int64_t size)
{
#ifdef MADV_POPULATE_WRITE
    // Page faults on first touch are most of what a load costs; taken in one
    // call they cost less. Only whole pages inside the range are named.
    const uintptr_t mask = pageSize() - 1;
    const uintptr_t head = (mask + 1 - (uintptr_t(p) & mask)) & mask;
    const uintptr_t tail = (uintptr_t(p) + uintptr_t(size)) & mask;
    if (uintptr_t(size) > head + tail)
        madvise(p + head, uintptr_t(size) - head - tail, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)size;
#endif
}

void freePixels(uint8_t *p)
{
    free(p);
}
