// The plain floor: the header, then one fread of the pixel data into a
// malloc'd buffer. Nothing is checked or reordered. With --huge-pages the
// buffer is 2 MiB aligned and offered for transparent huge pages instead,
// to show what they change on this machine.
#include "contender.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint8_t *allocate(uint32_t size, bool hugePages)
{
    if (!hugePages)
        return static_cast<uint8_t *>(malloc(size));
    const size_t hugePage = size_t(2) << 20;
    const size_t rounded = (size_t(size) + hugePage - 1) / hugePage * hugePage;
    void *p = nullptr;
    if (posix_memalign(&p, hugePage, rounded) != 0)
        return nullptr;
    madvise(p, rounded, MADV_HUGEPAGE);
    return static_cast<uint8_t *>(p);
}

}  // namespace

bool loadPicture(const char *path, int bits, const char *option, PixelView *view)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    uint8_t header[54];
    if (fread(header, 1, sizeof header, file) != sizeof header) {
        fclose(file);
        return false;
    }
    uint32_t offset, size;
    int32_t width, height;
    memcpy(&offset, header + 10, 4);
    memcpy(&width, header + 18, 4);
    memcpy(&height, header + 22, 4);
    memcpy(&size, header + 34, 4);
    uint8_t *pixels = allocate(size, option && strcmp(option, "--huge-pages") == 0);
    const bool ok =
        pixels && fseek(file, long(offset), SEEK_SET) == 0 && fread(pixels, 1, size, file) == size;
    fclose(file);
    if (!ok) {
        free(pixels);
        return false;
    }
    *view = {pixels, pictureStride(width, bits), int(width), int(height), bits, false, true};
    return true;
}
