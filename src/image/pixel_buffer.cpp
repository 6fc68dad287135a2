#include "pixel_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

const uint64_t hugePage = uint64_t(2) << 20;

uintptr_t pageSize()
{
    static const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? uintptr_t(size) : 4096;
}

} // namespace

uint8_t *allocatePixels(int64_t size)
{
    if (size <= 0 || uint64_t(size) > SIZE_MAX - hugePage)
        return nullptr;
    if (uint64_t(size) < hugePage)
        return static_cast<uint8_t *>(malloc(size_t(size)));

    // Whole huge pages, so that the last one can be a huge page too. Each
    // first touch then costs one fault per 2 MiB instead of one per 4 KiB,
    // which is most of what loading a large picture costs.
    const size_t rounded = size_t((uint64_t(size) + hugePage - 1) / hugePage * hugePage);
    void *p = nullptr;
    if (posix_memalign(&p, size_t(hugePage), rounded) != 0)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // Refused where transparent huge pages are off: the buffer then simply
    // stays in small pages.
    madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return static_cast<uint8_t *>(p);
}

void prefaultPixels(uint8_t *p, int64_t size)
{
#ifdef MADV_POPULATE_WRITE
    // Only whole pages inside the range: the pages at its edges may hold
    // someone else's data, and are faulted in by the read as usual.
    const uintptr_t mask = pageSize() - 1;
    const uintptr_t start = (uintptr_t(p) + mask) & ~mask;
    const uintptr_t end = (uintptr_t(p) + uintptr_t(size)) & ~mask;
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)size;
#endif
}

void freePixels(uint8_t *p)
{
    free(p);
}
