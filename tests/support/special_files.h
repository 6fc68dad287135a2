// Things other than a plain picture file, put where a picture is expected:
// for the loader's and the viewer's tests alike.
#ifndef RAVELINTH_SPECIAL_FILES_H
#define RAVELINTH_SPECIAL_FILES_H

#include "bmp_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

inline bool makeDirectory(const std::string &path)
{
    // Opening a directory for reading succeeds on Linux; reading it fails.
    return mkdir(path.c_str(), 0755) == 0;
}

inline bool makeEmptyFile(const std::string &path)
{
    return writeFile(path, {});
}

inline bool makeLinkToDevZero(const std::string &path)
{
    // Endless zero bytes: the signature is wrong, and nothing waits for an end.
    return symlink("/dev/zero", path.c_str()) == 0;
}

inline bool makeFarLargerFile(const std::string &path, const std::vector<uint8_t> &picture)
{
    // The picture followed by a gigabyte (a hole, so no disk is used): only
    // the rows its header asks for may be read.
    return writeFile(path, picture) && truncate(path.c_str(), 1L << 30) == 0;
}

#endif
