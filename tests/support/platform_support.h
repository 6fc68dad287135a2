// What the loader's tests need from the platform, one small file per platform.
#ifndef RAVELINTH_PLATFORM_SUPPORT_H
#define RAVELINTH_PLATFORM_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Bytes that may be read from a buffer that allocatePixels returned.
size_t pixelsUsableSize(const uint8_t *pixels);

// A stream that reads bytes and then ends; null on failure.
FILE *streamHolding(const std::vector<uint8_t> &bytes);

// A stream on the read end of a pipe that holds bytes (at most a few kB)
// and then ends; null on failure.
FILE *pipeHolding(const std::vector<uint8_t> &bytes);

// Makes path a file of size bytes without writing them (a hole where the
// file system has holes).
bool makeFileOfSize(const std::string &path, int64_t size);

#endif
