// The dialogs' text made valid UTF-8 for the text library without losing what follows a bad
// byte, and cut only between characters where it would not fit.
#include "valid_utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CleanCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    const char *text;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    std::string valid;
};

void PrintTo(const CleanCase &c, std::ostream *out)
{
    *out << c.name;
}

class MadeValid : public ::testing::TestWithParam<CleanCase> {};

TEST_P(MadeValid, EachBadByteReplaced)
{
    char out[64];
    const int length = validUtf8(GetParam().text, out, sizeof out);
    EXPECT_EQ(std::string(out, size_t(length)), GetParam().valid);
    EXPECT_EQ(out[length], '\0');
}

// U+FFFD in UTF-8.
#define BAD "\xef\xbf\xbd"

INSTANTIATE_TEST_SUITE_P(
    Utf8, MadeValid,
    ::testing::Values(
        CleanCase{"ascii", "a b", "a b"},
        CleanCase{"two_three_four_bytes", "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80",
                  "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80"},
        // Latin-1 bytes of a name that is not UTF-8: each stands alone, the rest is kept.
        CleanCase{"latin1", "caf\xe9 x", "caf" BAD " x"},
        CleanCase{"cut_sequence", "\xe6\x97z", BAD BAD "z"},
        CleanCase{"cut_at_the_end", "a\xe6\x97", "a" BAD BAD},
        CleanCase{"overlong_slash", "\xc0\xaf", BAD BAD},
        CleanCase{"surrogate", "\xed\xa0\x80", BAD BAD BAD},
        CleanCase{"beyond_unicode", "\xf4\x90\x80\x80", BAD BAD BAD BAD},
        CleanCase{"nothing", "", ""}),
    [](const ::testing::TestParamInfo<CleanCase> &info) { return std::string(info.param.name); });

struct CutCase {
    const char *name;
    const char *text;
    int size;
    std::string valid;
};

void PrintTo(const CutCase &c, std::ostream *out)
{
    *out << c.name;
}

class CutShort : public ::testing::TestWithParam<CutCase> {};

// Where the room ends, before the character that would not fit with the terminator.
TEST_P(CutShort, BetweenCharacters)
{
    const CutCase &c = GetParam();
    char out[16];
    memset(out, 'z', sizeof out);
    const int length = validUtf8(c.text, out, c.size);
    EXPECT_EQ(std::string(out, size_t(length)), c.valid);
    EXPECT_EQ(out[length], '\0');
    EXPECT_EQ(out[c.size], 'z') << "written beyond the room";
}

INSTANTIATE_TEST_SUITE_P(
    Room, CutShort,
    ::testing::Values(CutCase{"terminator_only", "abc", 1, ""}, CutCase{"exactly", "abc", 4, "abc"},
                      CutCase{"before_a_japanese_letter", "a\xe6\x97\xa5", 4, "a"},
                      CutCase{"japanese_letter_fits", "a\xe6\x97\xa5", 5, "a\xe6\x97\xa5"},
                      CutCase{"before_a_replacement", "ab\xff", 5, "ab"}),
    [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

}  // namespace
