/*
 * Makes the loader tests' input with POSIX calls: seekable streams on a temporary file, unseekable
 * ones on a pipe, and files of a set size.
 */
#include "platform_support.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

size_t pixelsUsableSize(const uint8_t *pixels)
{
    // Exact under AddressSanitizer, which is where it matters most.
    return malloc_usable_size(const_cast<uint8_t *>(pixels));
}

FILE *streamHolding(const std::vector<uint8_t> &bytes)
{
    FILE *stream = tmpfile();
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
    if (pipe(fds) != 0)
        return nullptr;
    // Nobody reads yet, so bytes beyond the pipe's capacity would block this write for good.
    const bool written = write(fds[1], bytes.data(), bytes.size()) == ssize_t(bytes.size());
    close(fds[1]);
    FILE *stream = written ? fdopen(fds[0], "rb") : nullptr;
    // A stream owns fds[0] and closes it in fclose; without one it is closed here.
    if (!stream)
        close(fds[0]);
    return stream;
}

bool makeFileOfSize(const std::string &path, int64_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ftruncate(fd, off_t(size)) == 0;
    return close(fd) == 0 && sized;
}
