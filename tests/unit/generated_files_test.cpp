// The committed files that programs of the repository make: each is exactly
// what its generator writes today.
#include "bmp_writer.h"
#include "regression_corpus.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> filesIn(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of the corpus has its row in the table, holds that row's bytes,
// and is what the generator writes.
TEST(RegressionCorpusFiles, EachHasAnEntryAndComesFromTheGenerator)
{
    const std::string corpusDir = RAVELINTH_TEST_DATA "/regression";
    std::vector<std::string> listed;
    for (const FileCase &c : regressionCorpus()) {
        listed.push_back(c.name);
        EXPECT_TRUE(readBytes(corpusDir + "/" + c.name) == c.bytes)
            << c.name << " differs from its row in tests/support/regression_corpus.cpp";
    }
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> present = filesIn(corpusDir);
    EXPECT_EQ(present, listed);

    const std::string fresh = tempPath("corpus");
    ASSERT_TRUE(std::filesystem::create_directory(fresh));
    const std::string command = std::string(MAKE_REGRESSION_CORPUS) + " \"" + fresh + "\"";
    ASSERT_EQ(system(command.c_str()), 0);  // NOLINT(cert-env33-c): our generator, our path
    EXPECT_EQ(filesIn(fresh), present);
    for (const std::string &name : present) {
        EXPECT_TRUE(readBytes(fresh + "/" + name) == readBytes(corpusDir + "/" + name))
            << name << " differs from what tests/support/make_regression_corpus.cpp writes";
    }
    std::filesystem::remove_all(fresh);
}

// The bundled sample is what the generator in the repository makes.
TEST(Sample, GeneratorReproducesIt)
{
    const std::string path = tempPath("sample");
    const std::string command = std::string(MAKE_SAMPLE) + " \"" + path + "\"";
    ASSERT_EQ(system(command.c_str()), 0);  // NOLINT(cert-env33-c): our generator, our path
    EXPECT_TRUE(readBytes(path) == readBytes(RAVELINTH_SAMPLE))
        << "samples/image.bmp differs from what tools/make_sample.cpp writes";
    remove(path.c_str());
}

}  // namespace
