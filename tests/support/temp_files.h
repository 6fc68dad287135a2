// Paths for the files a test makes, apart from those of other test runs.
#ifndef RAVELINTH_TEMP_FILES_H
#define RAVELINTH_TEMP_FILES_H

#include <unistd.h>

#include <cstdlib>
#include <string>

// TMPDIR/ravelinth-PID-NAME.bmp (TMPDIR defaults to /tmp).
inline std::string tempPath(const char *name)
{
    const char *base = getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/ravelinth-" + std::to_string(getpid()) +
           "-" + name + ".bmp";
}

#endif
