/*
 * Makes test streams and files through the Windows C runtime, and measures a pixel buffer by its
 * pages.
 */
#include "platform_support.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

size_t pixelsUsableSize(const uint8_t *pixels)
{
    // The buffer is whole committed pages from VirtualAlloc.
    MEMORY_BASIC_INFORMATION region;
    // RegionSize counts from the start of the page that holds pixels, so pixels must be the
    // buffer's start.
    if (VirtualQuery(pixels, &region, sizeof region) != sizeof region || region.State != MEM_COMMIT)
        return 0;
    return region.RegionSize;
}

FILE *streamHolding(const std::vector<uint8_t> &bytes)
{
    // No memory streams here: a file of its own in the temporary folder, which
    // "D" removes when the stream is closed.
    char dir[MAX_PATH];
    char name[MAX_PATH];
    // Given 0, GetTempFileNameA picks an unused name and creates the file, which fopen then
    // reopens.
    if (GetTempPathA(MAX_PATH, dir) == 0 || GetTempFileNameA(dir, "rav", 0, name) == 0)
        return nullptr;
    FILE *stream = fopen(name, "w+bD");
    if (!stream)
        return nullptr;
    if (fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() || fflush(stream) != 0) {
        fclose(stream);
        return nullptr;
    }
    rewind(stream);
    return stream;
}

FILE *pipeHolding(const std::vector<uint8_t> &bytes)
{
    int fds[2];
    // Binary mode keeps a 0x0A byte from becoming 0x0D 0x0A; all the bytes must fit, as they are
    // written before anyone reads.
    if (_pipe(fds, 65536, _O_BINARY) != 0)
        return nullptr;
    const bool written = _write(fds[1], bytes.data(), unsigned(bytes.size())) == int(bytes.size());
    _close(fds[1]);
    FILE *stream = written ? _fdopen(fds[0], "rb") : nullptr;
    if (!stream)
        _close(fds[0]);
    return stream;
}

bool makeFileOfSize(const std::string &path, int64_t size)
{
    const int fd =
        _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return false;
    const bool sized = _chsize_s(fd, size) == 0;
    // _close comes first, so a failed resize still releases fd.
    return _close(fd) == 0 && sized;
}
