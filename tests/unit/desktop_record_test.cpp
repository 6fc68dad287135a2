// The desktop's record as text: what a viewer hands its guardian and what a
// guardian publishes for the next viewer, read back whole or not at all.
#include "desktop_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A 1024 x 768 RandR mode on CRTC 0x3f, its fields all told apart.
DesktopRecord sample()
{
    // Value-initialised, so a field added to DesktopRecord but not set here starts at zero instead
    // of holding garbage.
    DesktopRecord r{};
    r.randr = true;
    r.crtc = 0x3f;
    r.mode = 0x1fffffff;
    // Negative, so the round trip also shows that the sign survives; the text holds it as -5.
    r.crtcX = -5;
    r.crtcY = 7;
    r.rotation = 1;
    r.screenWidth = 1024;
    r.screenHeight = 768;
    r.screenWidthMm = 271;
    r.screenHeightMm = 203;
    r.dotClock = 65000;
    // Ten values taken by position, so their order must follow the members' declaration; the
    // ninth, 806, is vtotal.
    r.line = {1024, 1048, 1184, 1344, 3, 768, 771, 777, 806, 10};
    r.viewportX = 12;
    // The lowest value the parser takes: -32769 in the same place is refused below.
    r.viewportY = -32768;
    return r;
}

// 26 words with single spaces between them: tag, PID, host, then the record's fields. The numbers
// are decimal, so crtc 0x3f stands as 63 and mode 0x1fffffff as 536870911. The word indices given
// to withWord() count along this string.
const std::string sampleText = "ravelinth-desktop-mode-1 4242 lab-7 1 63 536870911 -5 7 1 1024 768 "
                               "271 203 65000 1024 1048 1184 1344 3 768 771 777 806 10 12 -32768";

// host must have room for desktopHostSize bytes: its size is not passed, and a name of
// desktopHostSize - 1 characters is accepted.
bool parse(const std::string &text, DesktopRecord *r, long *guardian, char *host)
{
    // Passing the length lets a NUL inside the text reach the parser instead of ending the text
    // early.
    return parseDesktopRecord(text.data(), text.size(), r, guardian, host);
}

bool same(const DesktopRecord &a, const DesktopRecord &b)
{
    // sameTimings() covers dotClock and line. A field left out of this chain could be lost in the
    // round trip without any test noticing.
    return a.randr == b.randr && a.crtc == b.crtc && a.mode == b.mode && a.crtcX == b.crtcX &&
           a.crtcY == b.crtcY && a.rotation == b.rotation && a.screenWidth == b.screenWidth &&
           a.screenHeight == b.screenHeight && a.screenWidthMm == b.screenWidthMm &&
           a.screenHeightMm == b.screenHeightMm && sameTimings(a, b) &&
           a.viewportX == b.viewportX && a.viewportY == b.viewportY;
}

// The text of sample() with word number at (0: the tag) replaced.
std::string withWord(size_t at, const std::string &word)
{
    size_t start = 0;
    // Each step moves start past one space, so at must not exceed 25, the last word: beyond it
    // find() returns npos, and npos + 1 wraps start back to 0.
    for (size_t i = 0; i < at; ++i)
        start = sampleText.find(' ', start) + 1;
    // No space follows word 25, so end is npos there; substr(npos) would throw, hence the check
    // below.
    const size_t end = sampleText.find(' ', start);
    return sampleText.substr(0, start) + word +
           (end == std::string::npos ? "" : sampleText.substr(end));
}

// Formatting and parsing are each held against the literal sampleText, not against each other, so
// the same mistake in both cannot cancel out.
TEST(DesktopRecord, FormattedAsOneLineAndReadBackWhole)
{
    char text[desktopRecordSize];
    const size_t length = formatDesktopRecord(sample(), 4242, "lab-7", text, sizeof text);
    EXPECT_EQ(std::string(text, length), sampleText);
    DesktopRecord r{};
    long guardian = 0;
    char host[desktopHostSize] = "";
    ASSERT_TRUE(parse(sampleText, &r, &guardian, host));
    EXPECT_TRUE(same(r, sample()));
    EXPECT_EQ(guardian, 4242);
    EXPECT_STREQ(host, "lab-7");
}

// Each of these is a record that must not be taken: a forgery, a record cut
// short, or one with a field beyond what the server could have given.
TEST(DesktopRecord, ForgedOrTruncatedRecordsAreRefused)
{
    // Drops the last space and word, leaving 25 well-formed words of the 26.
    const std::string cut = sampleText.substr(0, sampleText.rfind(' '));
    const struct {
        const char *what;
        // A std::string, since one case carries a NUL that a C string would end at.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another program's tag", withWord(0, "ravelinth-desktop-mode-2")},
        {"cut before its last field", cut},
        {"cut inside its last field", sampleText.substr(0, sampleText.size() - 2) + " "},
        {"cut after its tag", "ravelinth-desktop-mode-1"},
        {"a field too many", sampleText + " 0"},
        {"two spaces", withWord(3, " 1")},
        {"a trailing space", sampleText + " "},
        {"a NUL inside", withWord(5, std::string("536") + '\0' + "870911")},
        {"a PID of 0", withWord(1, "0")},
        {"a negative PID", withWord(1, "-4242")},
        {"randr of 2", withWord(3, "2")},
        {"a CRTC beyond 29 bits", withWord(4, "536870912")},
        {"a CRTC in hex", withWord(4, "0x3f")},
        {"a width beyond 32767", withWord(9, "32768")},
        {"a negative dot clock", withWord(13, "-1")},
        {"an hdisplay beyond 16 bits", withWord(14, "65536")},
        {"a viewport below -32768", withWord(25, "-32769")},
        {"a number with a sign and nothing", withWord(24, "-")},
        {"a number overflowing long", withWord(13, "99999999999999999999")},
        {"a number with a tail", withWord(10, "768px")},
        {"a host as long as the room for it", withWord(2, std::string(desktopHostSize, 'h'))},
        {"as long as the room for a record", sampleText + std::string(desktopRecordSize, ' ')},
    };
    for (const auto &c : cases) {
        DesktopRecord r{};
        long guardian = 0;
        char host[desktopHostSize] = "";
        // Only the verdict is checked; what a refused parse leaves in r, guardian and host is not.
        EXPECT_FALSE(parse(c.text, &r, &guardian, host)) << c.what;
    }
    // The edges themselves are taken.
    for (const std::string &edge :
         {withWord(4, "536870911"), withWord(9, "32767"), withWord(14, "65535"),
          withWord(25, "-32768"), withWord(2, std::string(desktopHostSize - 1, 'h'))}) {
        DesktopRecord r{};
        long guardian = 0;
        char host[desktopHostSize] = "";
        EXPECT_TRUE(parse(edge, &r, &guardian, host)) << edge;
    }
}

TEST(DesktopRecord, NotFormattedWhereItDoesNotFit)
{
    char text[desktopRecordSize];
    // The size equals the text's length, one byte short once the NUL is counted.
    EXPECT_EQ(formatDesktopRecord(sample(), 4242, "lab-7", text, sampleText.size()), 0u)
        << "no room for the NUL";
    EXPECT_EQ(formatDesktopRecord(sample(), 4242, "lab-7", text, sampleText.size() + 1),
              sampleText.size());
    // An empty host would put two spaces side by side, which the parser refuses.
    EXPECT_EQ(formatDesktopRecord(sample(), 4242, "", text, sizeof text), 0u) << "no host";
    EXPECT_EQ(formatDesktopRecord(sample(), 4242, "lab 7", text, sizeof text), 0u)
        << "a space in the host would split the record";
}

TEST(DesktopRecord, TimingsTellModesApart)
{
    DesktopRecord other = sample();
    EXPECT_TRUE(sameTimings(sample(), other));
    other.randr = false;
    other.mode = 7;
    EXPECT_TRUE(sameTimings(sample(), other)) << "the same mode under another name";
    other.line.vtotal = 807;
    EXPECT_FALSE(sameTimings(sample(), other));
    // Starts afresh, as the vtotal of 807 would already make the timings differ and hide what
    // dotClock does.
    other = sample();
    other.dotClock = 64999;
    EXPECT_FALSE(sameTimings(sample(), other));
}

TEST(DesktopRecord, Focus)
{
    char text[64];
    // Nine digits, a space and one digit make 11, the NUL not counted, so 12 bytes are needed.
    ASSERT_EQ(formatDesktopFocus(0x1fffffff, 2, text, sizeof text), 11u);
    EXPECT_STREQ(text, "536870911 2");
    EXPECT_EQ(formatDesktopFocus(0x1fffffff, 2, text, 11), 0u) << "no room for the NUL";
    const struct {
        const char *text;
        bool whole;
        // In rows with whole false, window and revert are fillers that are never compared.
        unsigned long window;
        int revert;
    } cases[] = {
        {"536870911 2", true, 0x1fffffff, 2},
        {"0 0", true, 0, 0},
        {"1 1", true, 1, 1},
        {"536870912 2", false, 0, 0},  // not an X resource ID
        {"5 3", false, 0, 0},          // not one of X's reverts
        {"5 -1", false, 0, 0},
        {"5", false, 0, 0},
        {"5 1 1", false, 0, 0},
        {"5  1", false, 0, 0},
        {"", false, 0, 0},
        {"0000000000000000000000000000000000000000000000000000000000000000000005 1", false, 0, 0},
    };
    for (const auto &c : cases) {
        // 99 is no row's expected value, so a parse that reports success without storing its
        // results fails below.
        unsigned long window = 99;
        int revert = 99;
        EXPECT_EQ(parseDesktopFocus(c.text, &window, &revert), c.whole) << c.text;
        if (c.whole) {
            EXPECT_EQ(window, c.window) << c.text;
            EXPECT_EQ(revert, c.revert) << c.text;
        }
    }
}

}  // namespace
