// The running program's folder through /proc, whatever it was started as.
#include "own_folder.h"

#include <unistd.h>

#include <cstring>

bool ownFolder(char *out, size_t size)
{
    if (size < 2)
        return false;
    const ssize_t n = readlink("/proc/self/exe", out, size - 1);
    if (n <= 0 || size_t(n) >= size - 1)
        return false;
    out[n] = '\0';
    char *slash = strrchr(out, '/');
    if (!slash)
        return false;
    // The root's own files keep their slash.
    slash[slash == out ? 1 : 0] = '\0';
    return true;
}
