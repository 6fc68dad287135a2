// What ravelinth-open does on every platform: its command line, and the
// refusal of a file the viewer could not show, said in plain words.
#include "launcher.h"

#include "bitmap_file_check.h"
#include "bitmap_image.h"
#include "message_box.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

const char *const launcherName = "ravelinth-open";
const char *const noticeCaption = "Ravelinth: cannot show the file";
const char *const oneAtATimeCaption = "Ravelinth: one picture at a time";

#ifndef RAVELINTH_VERSION
#error "RAVELINTH_VERSION must give the project's version"
#endif

namespace {

const char *const whatIsShown = "Ravelinth shows uncompressed 8- and 24-bit BMP files";

// Room for the longest path a system names, and the words around it.
const size_t lineSize = 4096 + 512;

// A file that cannot be read, in the same words on every platform (their
// systems' own differ, and Windows says a folder is "Permission denied").
const struct {
    int error;
    const char *words;
} openWords[] = {
    {ENOENT, "no such file"},
    {ENOTDIR, "no such file"},
    {EISDIR, "a folder, not a file"},
    {EACCES, "not readable (permission denied)"},
    {EPERM, "not readable (permission denied)"},
};

// Every refusal in one form, its reason before the name: where the line is
// too long for the notice, it is the name that is cut short, never why.
void refusalLine(char *line, const char *reason, const char *name)
{
    snprintf(line, lineSize, "%s: %s: %s", launcherName, reason, name);
}

// The line of a file that could not be opened or read, for error.
void openRefusal(char *line, int error, const char *name)
{
    const char *reason = strerror(error);
    for (const auto &row : openWords)
        if (row.error == error)
            reason = row.words;
    refusalLine(line, reason, name);
}

// A number from the file that a refusal's words name.
enum Figure { noFigure, depthFigure, missingBytesFigure, methodFigure };

// What a refusal says after the file's name: before, the figure where it
// names one, after, then what the viewer does show where that helps.
struct RefusalWords {
    const char *before;
    Figure figure;
    const char *after;
    bool saysWhatIsShown;
};

// Each refusal's words, as stb_image keeps its reasons; a compressed file is
// said by its method (below). A failed read has none: it is said as a failed
// open is, in the system's words.
const struct {
    BitmapRefusal refusal;
    RefusalWords words;
} refusalWords[] = {
    {REFUSED_NOT_BMP, {"not a BMP file", noFigure, "", true}},
    {REFUSED_SHORT_HEADER,
     {"a truncated BMP: the file ends inside its header", noFigure, "", false}},
    {REFUSED_DEPTH, {"a ", depthFigure, "-bit BMP", true}},
    {REFUSED_NO_SIZE,
     {"a damaged BMP: its header gives no picture size to show", noFigure, "", false}},
    {REFUSED_SHORT_DATA,
     {"a truncated BMP: the file ends ", missingBytesFigure, " bytes before its picture does",
      false}},
};

// BMP's compression numbers, for saying which one a file uses.
const uint32_t compressionRle8 = 1;
const uint32_t compressionRle4 = 2;
const uint32_t compressionBitFields = 3;
const uint32_t compressionJpeg = 4;
const uint32_t compressionPng = 5;
const uint32_t compressionAlphaBitFields = 6;

// A compressed file's words, by its method; any other is said by its number.
const struct {
    uint32_t method;
    RefusalWords words;
} compressionWords[] = {
    {compressionRle8, {"an RLE-compressed 8-bit BMP", noFigure, "", true}},
    {compressionRle4, {"an RLE-compressed 4-bit BMP", noFigure, "", true}},
    {compressionBitFields, {"a ", depthFigure, "-bit BMP with bit fields", true}},
    {compressionJpeg, {"a BMP holding a JPEG picture", noFigure, "", true}},
    {compressionPng, {"a BMP holding a PNG picture", noFigure, "", true}},
    {compressionAlphaBitFields, {"a ", depthFigure, "-bit BMP with bit fields", true}},
};
const RefusalWords otherCompression = {"a compressed BMP (method ", methodFigure, ")", true};

// The words for refusal, or null where it has none.
const RefusalWords *wordsFor(BitmapRefusal refusal, const BitmapHeader &header)
{
    if (refusal == REFUSED_COMPRESSED) {
        for (const auto &row : compressionWords)
            if (row.method == header.compression)
                return &row.words;
        return &otherCompression;
    }
    for (const auto &row : refusalWords)
        if (row.refusal == refusal)
            return &row.words;
    return nullptr;
}

int64_t figureOf(Figure figure, const BitmapFileCheck &check)
{
    switch (figure) {
    case depthFigure:
        return check.header.bitsPerPixel;
    case missingBytesFigure:
        return check.layout.dataSize - check.available;
    case methodFigure:
        return check.header.compression;
    case noFigure:
        break;
    }
    return 0;
}

// Runs the loader's own checks on file; when the viewer would refuse it,
// writes why into line and returns true. The checks decide; this only puts
// the rule that refused the file into words.
bool explainRefusal(FILE *file, const char *name, char *line)
{
    BitmapFileCheck check;
    const BitmapRefusal refusal = checkBitmapFile(file, &check);
    if (refusal == NOT_REFUSED)
        return false;
    const RefusalWords *words = wordsFor(refusal, check.header);
    if (!words) {
        openRefusal(line, check.readError, name);
        return true;
    }
    char figure[24] = "";
    if (words->figure != noFigure)
        snprintf(figure, sizeof figure, "%" PRId64, figureOf(words->figure, check));
    char reason[256];
    snprintf(reason, sizeof reason, "%s%s%s%s%s%s", words->before, figure, words->after,
             words->saysWhatIsShown ? " (" : "", words->saysWhatIsShown ? whatIsShown : "",
             words->saysWhatIsShown ? ")" : "");
    refusalLine(line, reason, name);
    return true;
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

// GLUT's options that take a value, which is no file of the user's.
bool takesValue(const char *option)
{
    return strcmp(option, "-display") == 0 || strcmp(option, "-geometry") == 0;
}

// The files given after FILE (several dropped at once): the first of them and their number.
struct OtherFiles {
    const char *first;
    int count;
};

// Keeps in options, in order, only what goes to GLUT: its options and their values. The other
// arguments are files the viewer would not show (it shows one picture), which GLUT would keep
// in the command line unread; returns them, and sets *optionCount to what is kept.
OtherFiles keepGlutOptions(int *optionCount, char **options)
{
    OtherFiles others = {nullptr, 0};
    int kept = 0;
    for (int i = 0; i < *optionCount; ++i) {
        if (options[i][0] == '-') {
            options[kept++] = options[i];
            if (takesValue(options[i]) && i + 1 < *optionCount)
                options[kept++] = options[++i];
        } else {
            if (!others.first)
                others.first = options[i];
            ++others.count;
        }
    }
    *optionCount = kept;
    return others;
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

void lastLines(const char *text, size_t length, char *out, size_t outSize)
{
    // Four lines: freeglut's own is one, a sanitizer's report a few more.
    const int wanted = 4;
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    size_t start = length;
    for (int lines = 0; start > 0; --start)
        if (text[start - 1] == '\n' && ++lines == wanted)
            break;
    if (length - start > outSize - 1)
        start = length - (outSize - 1);
    memcpy(out, text + start, length - start);
    out[length - start] = '\0';
}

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
    int optionCount = argc - arguments.file - 1;
    char **options = argv + arguments.file + 1;
    const OtherFiles others = keepGlutOptions(&optionCount, options);
    const char *display = displayOption(optionCount, options);
    char line[lineSize];
    FILE *file = nullptr;
    const int openError = openForCheck(name, &file);
    if (openError != 0) {
        openRefusal(line, openError, name);
        tellLine(noticeCaption, line, display);
        return 2;
    }
    if (file) {
        const bool refused = explainRefusal(file, name, line);
        fclose(file);
        if (refused) {
            tellLine(noticeCaption, line, display);
            return 2;
        }
    }
    if (others.count == 1) {
        snprintf(line, sizeof line, "%s: shows one picture at a time: %s, not %s", launcherName,
                 name, others.first);
        tellLine(oneAtATimeCaption, line, display);
    } else if (others.count > 1) {
        snprintf(line, sizeof line, "%s: shows one picture at a time: %s, not %s and %d more",
                 launcherName, name, others.first, others.count - 1);
        tellLine(oneAtATimeCaption, line, display);
    }
    char failure[failureSize] = "";
    const int status = runViewer(name, optionCount, options, failure);
    if (*failure)
        tellUser(display, noticeCaption, failure);
    return status;
}
