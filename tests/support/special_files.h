// Things other than a plain picture file, put where a picture is expected:
// for the loader's and the viewer's tests alike.
#ifndef RAVELINTH_SPECIAL_FILES_H
#define RAVELINTH_SPECIAL_FILES_H

#include "bmp_writer.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

// Starts a process that opens the FIFO at path, writes the first sent bytes
// of file into it and ends, also when the reader stops early, as a pipe's
// writer would; its PID, for waitpid, or -1.
inline pid_t startFifoWriter(const std::string &path, const std::vector<uint8_t> &file, size_t sent)
{
    const pid_t writer = fork();
    if (writer != 0)
        return writer;
    signal(SIGPIPE, SIG_IGN);
    FILE *out = fopen(path.c_str(), "wb");
    const bool ok = out && fwrite(file.data(), 1, sent, out) == sent;
    _exit(out && fclose(out) == 0 && ok ? 0 : 1);
}

#endif
