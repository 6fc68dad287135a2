// Writes the loader's regression corpus (tests/data/regression) from its
// table in regression_corpus.cpp, which also holds what each file must give.
// Usage: make_regression_corpus DIR
#include "bmp_writer.h"
#include "regression_corpus.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    for (const FileCase &file : regressionCorpus()) {
        const std::string path = std::string(argv[1]) + "/" + file.name;
        if (!writeFile(path, file.bytes)) {
            perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
