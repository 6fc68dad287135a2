// What ravelinth-open does on every platform: its command line, and the
// refusal of a file the viewer could not show, said in plain words.
#include "launcher.h"

#include "bitmap_file_check.h"
#include "bitmap_image.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#ifndef RAVELINTH_VERSION
#error "RAVELINTH_VERSION must give the project's version"
#endif

namespace {

const char *const launcherName = "ravelinth-open";
const char *const whatIsShown = "Ravelinth shows uncompressed 8- and 24-bit BMP files";

// Room for the longest path a system names, and the words around it.
const size_t lineSize = 4096 + 512;

// BMP's compression numbers, for saying which one a file uses.
const uint32_t compressionRle8 = 1;
const uint32_t compressionRle4 = 2;
const uint32_t compressionBitFields = 3;
const uint32_t compressionJpeg = 4;
const uint32_t compressionPng = 5;
const uint32_t compressionAlphaBitFields = 6;

void describeCompression(const BitmapHeader &header, const char *name, char *line)
{
    const unsigned depth = header.bitsPerPixel;
    switch (header.compression) {
    case compressionRle8:
        snprintf(line, lineSize, "%s: an RLE-compressed 8-bit BMP; %s", name, whatIsShown);
        break;
    case compressionRle4:
        snprintf(line, lineSize, "%s: an RLE-compressed 4-bit BMP; %s", name, whatIsShown);
        break;
    case compressionBitFields:
    case compressionAlphaBitFields:
        snprintf(line, lineSize, "%s: a %u-bit BMP with bit fields; %s", name, depth, whatIsShown);
        break;
    case compressionJpeg:
        snprintf(line, lineSize, "%s: a BMP holding a JPEG picture; %s", name, whatIsShown);
        break;
    case compressionPng:
        snprintf(line, lineSize, "%s: a BMP holding a PNG picture; %s", name, whatIsShown);
        break;
    default:
        snprintf(line, lineSize, "%s: a compressed BMP (method %" PRIu32 "); %s", name,
                 header.compression, whatIsShown);
        break;
    }
}

// Runs the loader's own checks on file; when the viewer would refuse it,
// writes why into line and returns true. The rules are the loader's: this
// only puts its verdict into words.
bool explainRefusal(FILE *file, const char *name, char *line)
{
    BitmapFileCheck check;
    errno = 0;
    const int verdict = checkBitmapFile(file, &check);
    const int readError = errno;
    const BitmapHeader &header = check.header;
    switch (verdict) {
    case LOAD_OK:
        return false;
    case LOAD_ERR_HEADER:
        if (ferror(file))
            snprintf(line, lineSize, "%s: %s: %s", launcherName, name, strerror(readError));
        else if (header.signature[0] != 'B' || header.signature[1] != 'M')
            snprintf(line, lineSize, "%s: not a BMP file; %s", name, whatIsShown);
        else if (check.bytesRead < bitmapHeaderSize)
            snprintf(line, lineSize, "%s: a truncated BMP: the file ends inside its header", name);
        else
            describeCompression(header, name, line);
        return true;
    case LOAD_ERR_DEPTH:
        snprintf(line, lineSize, "%s: a %u-bit BMP; %s", name, unsigned(header.bitsPerPixel),
                 whatIsShown);
        return true;
    default:
        if (check.headerAccepted && layoutLoadable(check.layout, header))
            snprintf(line, lineSize,
                     "%s: a truncated BMP: the file ends %" PRId64 " bytes before its picture does",
                     name, check.layout.dataSize - check.available);
        else
            snprintf(line, lineSize, "%s: a damaged BMP: its header gives no picture size to show",
                     name);
        return true;
    }
}

// The display the GLUT options name, where the viewer would have opened:
// the notice goes there too. Null when they name none.
const char *displayOption(int optionCount, char **options)
{
    for (int i = 0; i + 1 < optionCount; ++i)
        if (strcmp(options[i], "-display") == 0)
            return options[i + 1];
    return nullptr;
}

// What the command line asks for: options come before FILE, everything
// after FILE is the viewer's.
enum Request { requestOpen, requestHelp, requestVersion, requestUsageError };

struct Arguments {
    Request request;
    const char *unknown;  // the option refused, for requestUsageError
    int file;             // argv's index of FILE, for requestOpen
};

Arguments parseArguments(int argc, char **argv)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        const char *option = argv[i];
        if (strcmp(option, "--") == 0) {
            ++i;
            break;
        }
        if (strcmp(option, "-h") == 0 || strcmp(option, "--help") == 0)
            return {requestHelp, nullptr, 0};
        if (strcmp(option, "--version") == 0)
            return {requestVersion, nullptr, 0};
        return {requestUsageError, option, 0};
    }
    if (i >= argc)
        return {requestUsageError, nullptr, 0};
    return {requestOpen, nullptr, i};
}

void printUsage(FILE *out)
{
    fprintf(out,
            "usage: %s [--] FILE [GLUT options...]\n"
            "Shows FILE, a BMP picture of any name, with the ravelinth viewer.\n"
            "  -h, --help  print this help and exit\n"
            "  --version   print the version and exit\n"
            "  --          end of options, for a FILE whose name starts with -\n",
            launcherName);
}

}  // namespace

int launch(int argc, char **argv)
{
    const Arguments arguments = parseArguments(argc, argv);
    switch (arguments.request) {
    case requestHelp:
        printUsage(stdout);
        return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 2;
    case requestVersion:
        printf("%s %s\n", launcherName, RAVELINTH_VERSION);
        return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 2;
    case requestUsageError:
        if (arguments.unknown)
            fprintf(stderr, "%s: unknown option %s\n", launcherName, arguments.unknown);
        printUsage(stderr);
        return 2;
    case requestOpen:
        break;
    }
    const char *name = argv[arguments.file];
    const int optionCount = argc - arguments.file - 1;
    char **options = argv + arguments.file + 1;
    char line[lineSize];
    FILE *file = nullptr;
    const int openError = openForCheck(name, &file);
    if (openError != 0) {
        snprintf(line, sizeof line, "%s: %s: %s", launcherName, name, strerror(openError));
        tellRefusal(line, displayOption(optionCount, options));
        return 2;
    }
    if (file) {
        const bool refused = explainRefusal(file, name, line);
        fclose(file);
        if (refused) {
            tellRefusal(line, displayOption(optionCount, options));
            return 2;
        }
    }
    return runViewer(name, optionCount, options);
}
