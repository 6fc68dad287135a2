#include "pixel_buffer.h"

#include <windows.h>

#include <cstdint>

uint8_t *allocatePixels(size_t size)
{
    // Whole pages straight from the system, page-aligned as on the other
    // platforms. Nothing clears them here: the system hands each page over
    // zeroed when it is first touched, as fresh anonymous memory is on Linux.
    return static_cast<uint8_t *>(
        VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void prefaultPixels(uint8_t *, int64_t)
{
    // Windows has no call that backs fresh private pages ahead of the first
    // touch (PrefetchVirtualMemory reads pages back from files and the page
    // file), so the read takes its faults one at a time.
}

void freePixels(uint8_t *p)
{
    if (p)
        VirtualFree(p, 0, MEM_RELEASE);
}
