// The loader's regression corpus (tests/data/regression): one small file for
// each way a BMP header has been known to mislead a loader, and for each edge
// of what this loader accepts, each with what loading it must give. The
// generator writes the files from here; the loader tests load them and check
// them against these rows; the fuzzer starts from them.
#ifndef RAVELINTH_REGRESSION_CORPUS_H
#define RAVELINTH_REGRESSION_CORPUS_H

#include "load_outcome.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct FileCase {
    std::string name;
    std::vector<uint8_t> bytes;
    LoadOutcome outcome;
};

// Shown by name in test listings.
inline void PrintTo(const FileCase &c, std::ostream *out)
{
    *out << c.name;
}

// Names end in .bmp, as the files in the corpus folder.
std::vector<FileCase> regressionCorpus();

#endif
