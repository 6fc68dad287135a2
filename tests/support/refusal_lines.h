// The launcher's refusals as the user reads them, on every platform: the reason, then the
// file's name, so that a long name is what a narrow notice cuts short.
#ifndef RAVELINTH_REFUSAL_LINES_H
#define RAVELINTH_REFUSAL_LINES_H

#include <string>

// The same words for the same cause, whatever the system says of it.
const char *const missingReason = "no such file";
const char *const folderReason = "a folder, not a file";
const char *const unreadableReason = "not readable (permission denied)";
// What follows a refused format's own words.
const char *const shows = " (Ravelinth shows uncompressed 8- and 24-bit BMP files)";

inline std::string refusal(const std::string &reason, const std::string &name)
{
    return "ravelinth-open: " + reason + ": " + name;
}

#endif
