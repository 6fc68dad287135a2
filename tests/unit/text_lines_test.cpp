// The dialogs' text: UTF-8 decoded without losing what follows a bad byte, and lines broken at
// spaces, after slashes, else inside a word, never inside a character.
#include "text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DecodeCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    const char *text;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    std::vector<uint32_t> chars;
};

void PrintTo(const DecodeCase &c, std::ostream *out)
{
    *out << c.name;
}

class Decodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decodes, IntoCodePoints)
{
    uint32_t chars[64];
    const int count = decodeUtf8(GetParam().text, chars, 64);
    EXPECT_EQ(std::vector<uint32_t>(chars, chars + count), GetParam().chars);
}

const uint32_t bad = 0xfffd;

INSTANTIATE_TEST_SUITE_P(
    Utf8, Decodes,
    ::testing::Values(
        DecodeCase{"ascii", "a b", {'a', ' ', 'b'}},
        DecodeCase{"two_three_four_bytes",
                   "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80",
                   {0xe9, 0x65e5, 0x1f600}},
        // Latin-1 bytes of a name that is not UTF-8: each stands alone, the rest is kept.
        DecodeCase{"latin1", "caf\xe9 x", {'c', 'a', 'f', bad, ' ', 'x'}},
        DecodeCase{"cut_sequence", "\xe6\x97z", {bad, bad, 'z'}},
        DecodeCase{"cut_at_the_end", "a\xe6\x97", {'a', bad, bad}},
        DecodeCase{"overlong_slash", "\xc0\xaf", {bad, bad}},
        DecodeCase{"surrogate", "\xed\xa0\x80", {bad, bad, bad}},
        DecodeCase{"beyond_unicode", "\xf4\x90\x80\x80", {bad, bad, bad, bad}}),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(Decodes, NoMoreThanAsked)
{
    uint32_t chars[4] = {0, 0, 0, 7};
    EXPECT_EQ(decodeUtf8("abcdef", chars, 3), 3);
    EXPECT_EQ(chars[3], 7u);
}

// Lines as strings, each character one unit wide except where the case says.
struct BreakCase {
    const char *name;
    const char *text;
    int maxWidth;
    int maxLines;
    std::vector<std::string> lines;
    bool complete;
    int wideWidth;  // the width of 'W', 1 elsewhere
};

void PrintTo(const BreakCase &c, std::ostream *out)
{
    *out << c.name;
}

class Breaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(Breaks, IntoLinesThatFit)
{
    const BreakCase &c = GetParam();
    uint32_t chars[256];
    int advances[256];
    const int count = decodeUtf8(c.text, chars, 256);
    for (int i = 0; i < count; ++i)
        advances[i] = chars[i] == 'W' ? c.wideWidth : 1;
    TextLine lines[16];
    bool complete = false;
    const int n = breakLines(chars, advances, count, c.maxWidth, lines, c.maxLines, &complete);
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i) {
        std::string line;
        int width = 0;
        for (int k = lines[i].first; k < lines[i].end; ++k) {
            // Back to UTF-8 for the comparison; only what the cases use.
            if (chars[k] < 0x80) {
                line += char(chars[k]);
            } else {
                line += char(0xe0 | chars[k] >> 12);
                line += char(0x80 | (chars[k] >> 6 & 0x3f));
                line += char(0x80 | (chars[k] & 0x3f));
            }
            width += advances[k];
        }
        EXPECT_EQ(lines[i].width, width) << "line " << i;
        got.push_back(line);
    }
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(complete, c.complete);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Breaks,
    ::testing::Values(
        BreakCase{"fits", "one line", 20, 8, {"one line"}, true, 1},
        BreakCase{"at_the_last_space", "aa bb cc dd", 8, 8, {"aa bb cc", "dd"}, true, 1},
        // The space that would overflow ends the line; a run of spaces is dropped whole.
        BreakCase{"at_an_overflowing_space", "aaaa   bbbb", 4, 8, {"aaaa", "bbbb"}, true, 1},
        BreakCase{"after_a_slash", "/home/user/pics", 11, 8, {"/home/user/", "pics"}, true, 1},
        BreakCase{"inside_a_long_word", "abcdefghij", 4, 8, {"abcd", "efgh", "ij"}, true, 1},
        // Never inside a character: three-byte characters stay whole.
        BreakCase{"inside_japanese",
                  "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                  2,
                  8,
                  {"\xe6\x97\xa5\xe6\x9c\xac", "\xe8\xaa\x9e"},
                  true,
                  1},
        BreakCase{"at_newlines", "ab\ncd\n", 10, 8, {"ab", "cd"}, true, 1},
        BreakCase{"empty_line_kept", "ab\n\ncd", 10, 8, {"ab", "", "cd"}, true, 1},
        // One character wider than the line stands alone rather than vanish.
        BreakCase{"wider_than_a_line", "aWb", 3, 8, {"a", "W", "b"}, true, 5},
        BreakCase{"out_of_lines", "aa bb cc dd", 5, 2, {"aa bb", "cc dd"}, true, 1},
        BreakCase{"more_than_the_lines", "aa bb cc dd ee", 5, 2, {"aa bb", "cc dd"}, false, 1},
        BreakCase{"nothing", "", 5, 2, {}, true, 1}),
    [](const ::testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.name); });

}  // namespace
