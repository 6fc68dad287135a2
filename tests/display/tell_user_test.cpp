// The OK-only notice on Xvfb: found by its title, its text drawn, and each
// way of dismissing it ends it.
#include "viewer_session.h"

#include "notice_text.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/wait.h>

#include <cstdlib>

namespace {

const char *const noticeCaption = "Ravelinth: cannot show the file";
const char *const noticeText = "ravelinth-open: no such file: holiday.bmp";

const uint32_t textColour = noticeTextColour;
const uint32_t warningColour = 0xf5b800;

class NoticeOnXvfb : public XvfbSession {
protected:
    // Starts the probe and waits for its box; 0, with a failure, where none comes.
    Window showNotice(const std::string &text = noticeText)
    {
        // Under the sanitizer build's wrapper too, for its leak suppressions.
        std::vector<std::string> argv = {RAVELINTH_TELL_USER_PROBE, noticeCaption, text};
        const char *wrapper = getenv("RAVELINTH_VIEWER_WRAPPER");
        if (wrapper && *wrapper)
            argv.insert(argv.begin(), wrapper);
        if (!startProgram(&run, server, dir, argv, dir)) {
            ADD_FAILURE() << "the probe did not start";
            return 0;
        }
        const Window box = waitForWindow(display, noticeCaption, 15000);
        if (box == 0) {
            ADD_FAILURE() << "no window titled \"" << noticeCaption << "\"";
            return 0;
        }
        // Mapped before it is drawn: its OK button, found from the drawing, is waited for.
        int x, y;
        if (!waitUntil(5000, [&] { return findButton(display, box, 0, &x, &y); }))
            ADD_FAILURE() << "the notice's button was not drawn within 5 s";
        return box;
    }

    void expectDismissed(const char *how)
    {
        ASSERT_TRUE(waitViewer(&run, 10000)) << "not dismissed by " << how;
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 0);
        EXPECT_EQ(waitForWindow(display, noticeCaption, 0), 0u);
    }
};

// The text is drawn in one line right of the warning sign, in the text
// colour, as wide as its 38 characters need; the box is named as a dialog
// of ours.
TEST_F(NoticeOnXvfb, DrawsItsTextBesideAWarningSign)
{
    const Window box = showNotice();
    ASSERT_NE(box, 0u);
    int okX, okY;
    ASSERT_TRUE(findButton(display, box, 0, &okX, &okY));
    int noButton;
    EXPECT_FALSE(findButton(display, box, 1, &noButton, &noButton)) << "more than one button";

    // Its OK button is drawn (showNotice waits for it); the sign and the
    // text are waited for as well, and the last frame read is judged.
    Frame frame;
    int textLeft = 0, textRight = -1, warningPixels = 0;
    const auto measure = [&](const Frame &f) {
        textLeft = f.width;
        textRight = -1;
        warningPixels = 0;
        for (int row = 0; row < okY - 10; ++row)
            for (int col = 0; col < f.width; ++col) {
                if (f.at(col, row) == warningColour)
                    ++warningPixels;
                if (f.at(col, row) == textColour && col > 50) {
                    textLeft = std::min(textLeft, col);
                    textRight = std::max(textRight, col);
                }
            }
        return warningPixels > 200 && textRight - textLeft > 38 * 5;
    };
    waitForFrame(display, box, 5000, measure, &frame);
    EXPECT_GT(warningPixels, 200) << "no warning sign";
    EXPECT_GT(textRight - textLeft, 38 * 5) << "the text is not drawn whole";
    EXPECT_LT(textRight, frame.width - 16) << "the text runs into the edge";

    XClassHint hint{};
    ASSERT_TRUE(waitUntil(5000, [&] { return XGetClassHint(display, box, &hint) != 0; }))
        << "no WM_CLASS";
    EXPECT_STREQ(hint.res_name, "ravelinth");
    EXPECT_STREQ(hint.res_class, "Ravelinth");
    XFree(hint.res_name);
    XFree(hint.res_class);

    answerQuestion(display, box, Answer::Enter);
    expectDismissed("Enter");
}

struct DismissCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Answer answer;
};

void PrintTo(const DismissCase &c, std::ostream *out)
{
    *out << c.name;
}

class EveryDismissal : public NoticeOnXvfb, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(EveryDismissal, EndsTheNotice)
{
    const Window box = showNotice();
    ASSERT_NE(box, 0u);
    answerQuestion(display, box, GetParam().answer);
    expectDismissed(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Dismissals, EveryDismissal,
                         ::testing::Values(DismissCase{"enter", Answer::Enter},
                                           DismissCase{"space", Answer::Space},
                                           DismissCase{"escape", Answer::Escape},
                                           DismissCase{"click_ok", Answer::ClickYes},
                                           DismissCase{"close_window", Answer::CloseWindow}),
                         CaseName());

// Space dismisses on its release, not its press; the question's own keys do
// nothing here.
TEST_F(NoticeOnXvfb, SpaceActsOnReleaseAndYesNoKeysDoNothing)
{
    const Window box = showNotice();
    ASSERT_NE(box, 0u);
    pressKey(display, box, XK_y);
    pressKey(display, box, XK_n);
    keyEvent(display, box, XK_space, true);
    pause(500);  // shows that none of these dismisses it
    EXPECT_TRUE(viewerAlive(&run)) << "dismissed by Y, N or Space's press";
    keyEvent(display, box, XK_space, false);
    expectDismissed("Space");
}

// A line of the launcher's about a 260-character name, as file managers pass full paths.
std::string longNameLine(const std::string &segment, const char *separator)
{
    std::string name;
    while (name.size() + segment.size() + 1 <= 260)
        name += separator + segment;
    name.resize(260, 'x');
    return "ravelinth-open: a 32-bit BMP (Ravelinth shows uncompressed 8- and 24-bit BMP files): " +
           name;
}

// A full path of 260 characters, as a file manager passes it.
const std::string longPathLine =
    "ravelinth-open: a 32-bit BMP (Ravelinth shows uncompressed 8- and 24-bit BMP files): "
    "/home/camille/Pictures/Family/2026 Summer holidays in Brittany and Normandy/Day 12 - "
    "Mont-Saint-Michel at low tide, with the whole family and the dog/Scanned prints from "
    "grandmother's album, kept as an uncompressed BMP/IMG_20260814_183012_panorama_final_v2.bmp";

struct LongCase {
    const char *name;
    std::string text;
    int dpi;
};

void PrintTo(const LongCase &c, std::ostream *out)
{
    *out << c.name;
}

class LongNotice : public NoticeOnXvfb, public ::testing::WithParamInterface<LongCase> {
protected:
    void TearDown() override
    {
        // Back to the server's own density for whatever runs next on it.
        if (GetParam().dpi != 96)
            setDpi(96);
        NoticeOnXvfb::TearDown();
    }

    bool setDpi(int dpi) { return setServerDpi(server, dir, RAVELINTH_XRDB, dpi); }
};

// Where the box's text lies: the rows and the rightmost column of its text colour, right of
// the warning sign (whose mark has that colour too) and above the buttons.
struct TextExtent {
    int top = -1, bottom = -1, right = -1;
};

TextExtent textExtent(const Frame &frame, int aboveRow)
{
    int signRight = 0;
    for (int row = 0; row < aboveRow; ++row)
        for (int col = 0; col < frame.width; ++col)
            if (frame.at(col, row) == warningColour)
                signRight = std::max(signRight, col);
    TextExtent text;
    for (int row = 0; row < aboveRow; ++row)
        for (int col = signRight + 1; col < frame.width; ++col)
            if (frame.at(col, row) == textColour) {
                if (text.top < 0)
                    text.top = row;
                text.bottom = row;
                text.right = std::max(text.right, col);
            }
    return text;
}

// The notice of a long name fits on the 1280 x 1024 screen, at any density: its text broken
// into lines within the box's margin, and its OK button on the screen, where a click on it
// ends the notice.
TEST_P(LongNotice, FitsWrappedWithItsButtonReachable)
{
    const LongCase &c = GetParam();
    if (c.dpi != 96) {
        if (!*RAVELINTH_XRDB)
            GTEST_SKIP() << "xrdb (x11-xserver-utils) is not installed; the density cannot be set";
        ASSERT_TRUE(setDpi(c.dpi));
    }
    const Window box = showNotice(c.text);
    ASSERT_NE(box, 0u);

    // Polled: the box is sized before it is mapped, its text drawn on its first exposure.
    const double scale = c.dpi / 96.0;
    int x = 0, y = 0, width = 0, height = 0, okX = -1, okY = -1;
    TextExtent text;
    const bool fits = waitUntil(5000, [&] {
        Frame frame;
        if (windowGeometry(display, box, &x, &y, &width, &height) &&
            findButton(display, box, 0, &okX, &okY) && grabWindow(display, box, &frame))
            text = textExtent(frame, okY - int(10 * scale));
        // More than one line: taller than two lines of the font could be.
        return x >= 0 && y >= 0 && x + width <= 1280 && y + height <= 1024 && okX >= 0 &&
               text.top >= 0 && text.bottom - text.top > int(2 * 14 * scale) &&
               text.right < width - int(16 * scale);
    });
    EXPECT_TRUE(fits) << "last seen: " << width << " x " << height << " at " << x << ", " << y
                      << "; OK at " << okX << ", " << okY << "; text rows " << text.top << " to "
                      << text.bottom << ", right edge " << text.right;
    if (std::string(c.name) == "full_path") {
        ASSERT_TRUE(saveScreenshot(display, box, "refusal-long-name"));
    }
    clickAt(display, box, okX, okY);
    expectDismissed("a click on OK");
}

INSTANTIATE_TEST_SUITE_P(
    LongNames, LongNotice,
    ::testing::Values(LongCase{"full_path", longPathLine, 96},
                      LongCase{"full_path_288dpi", longPathLine, 288},
                      LongCase{"slashes", longNameLine("Pictures-2026-summer", "/"), 96},
                      // No space nor slash: broken inside the name.
                      LongCase{"one_word", longNameLine("holidaypictures", ""), 96}),
    CaseName());

// How a case's text must come out, found from the notice's pixels.
enum class Drawn {
    firstLetterRightmost,  // right to left: the first letter right of the others
    joined,                // narrower than its letters drawn apart
    markOnBase,            // the second character's ink above the first's, centred on it
    oneGlyph,              // narrower than the first two of its characters drawn apart
};

struct ScriptCase {
    const char *name;
    std::string text;
    std::vector<std::string> letters;  // what the check draws on its own, in the text's order
    Drawn drawn;
};

void PrintTo(const ScriptCase &c, std::ostream *out)
{
    *out << c.name;
}

class DrawsScripts : public NoticeOnXvfb, public ::testing::WithParamInterface<ScriptCase> {};

// The text's ink right of the warning sign and above the button, whose middle is okY and
// which stands 20 pixels above it at most at 96 dpi.
bool textInk(const Frame &frame, int okY, Ink *ink)
{
    const int above = okY - 20;
    int signRight = 0;
    for (int row = 0; row < above; ++row)
        for (int col = 0; col < frame.width; ++col)
            if (frame.at(col, row) == warningColour)
                signRight = std::max(signRight, col);
    return inkIn(frame, 0, above, signRight + 2, frame.width, ink);
}

// Each check compares the box's pixels with the case's letters drawn on their own by the
// text library: what the box draws in context, as the script writes it.
TEST_P(DrawsScripts, AsTheScriptIsWritten)
{
    const ScriptCase &c = GetParam();
    std::vector<Frame> letters(c.letters.size());
    std::vector<Ink> letterInk(c.letters.size());
    for (size_t i = 0; i < c.letters.size(); ++i) {
        int lacking = 0;
        ASSERT_TRUE(renderNoticeText(display, c.letters[i], &letters[i], &lacking));
        if (lacking > 0)
            GTEST_SKIP() << "no font here has \"" << c.letters[i]
                         << "\": scripts/setup.sh test installs one";
        ASSERT_TRUE(inkOf(letters[i], &letterInk[i])) << c.letters[i] << " has no ink";
    }
    const Window box = showNotice(c.text);
    ASSERT_NE(box, 0u);
    int okX, okY;
    ASSERT_TRUE(findButton(display, box, 0, &okX, &okY));

    std::string seen;
    const auto judge = [&](const Frame &f) {
        Ink ink;
        if (!textInk(f, okY, &ink)) {
            seen = "no text";
            return false;
        }
        const int width = ink.right - ink.left + 1;
        switch (c.drawn) {
        case Drawn::firstLetterRightmost: {
            std::vector<int> x(letters.size(), -1);
            seen = "letters at";
            for (size_t i = 0; i < letters.size(); ++i) {
                if (!findFrame(f, letters[i], &x[i]))
                    return (seen = c.letters[i] + " not drawn"), false;
                seen += " " + std::to_string(x[i]);
            }
            for (size_t i = 1; i < x.size(); ++i)
                if (x[i] >= x[i - 1])
                    return false;
            return true;
        }
        case Drawn::joined: {
            int apart = 0;
            for (const Ink &letter : letterInk)
                apart += letter.right - letter.left + 1;
            seen = std::to_string(width) + " px wide, its letters apart " + std::to_string(apart);
            return width < apart;
        }
        case Drawn::markOnBase: {
            // The base stands on the line's bottom; the mark is what rises above its height.
            const Ink &base = letterInk[0];
            const int baseTop = ink.bottom - (base.bottom - base.top);
            Ink mark, drawnBase;
            if (!inkIn(f, ink.top, baseTop - 1, ink.left, ink.right + 1, &mark) ||
                !inkIn(f, baseTop, ink.bottom + 1, ink.left, ink.right + 1, &drawnBase))
                return (seen = "no mark above the base"), false;
            const int markMiddle = mark.left + mark.right,
                      baseMiddle = drawnBase.left + drawnBase.right;
            seen = "mark over columns " + std::to_string(mark.left) + " to " +
                   std::to_string(mark.right) + ", base " + std::to_string(drawnBase.left) +
                   " to " + std::to_string(drawnBase.right);
            // Centred within a pixel, and no wider than the base drawn alone.
            return std::abs(markMiddle - baseMiddle) <= 2 &&
                   width <= base.right - base.left + 1 + 1;
        }
        case Drawn::oneGlyph: {
            const int two = letterInk[0].right - letterInk[0].left + 1 + letterInk[1].right -
                            letterInk[1].left + 1;
            seen = std::to_string(width) + " px wide, two of its characters " + std::to_string(two);
            return width < two;
        }
        }
        return false;
    };
    Frame frame;
    EXPECT_TRUE(waitForFrame(display, box, 5000, judge, &frame)) << "last seen: " << seen;
    answerQuestion(display, box, Answer::Enter);
    expectDismissed("Enter");
}

// Hebrew אבגד (alef, bet, gimel, dalet); Arabic سلام (sin, lam, alef, mim); m with a combining
// acute; the family of man, woman and girl joined by zero-width joiners.
INSTANTIATE_TEST_SUITE_P(
    Scripts, DrawsScripts,
    ::testing::Values(ScriptCase{"hebrew_name",
                                 "ravelinth-open: no such file: \u05d0\u05d1\u05d2\u05d3.bmp",
                                 {"\u05d0", "\u05d1", "\u05d2", "\u05d3"},
                                 Drawn::firstLetterRightmost},
                      ScriptCase{"arabic_word",
                                 "\u0633\u0644\u0627\u0645",
                                 {"\u0633", "\u0644", "\u0627", "\u0645"},
                                 Drawn::joined},
                      ScriptCase{"combining_acute", "m\u0301", {"m"}, Drawn::markOnBase},
                      ScriptCase{"emoji_family",
                                 "\U0001f468\u200d\U0001f469\u200d\U0001f467",
                                 {"\U0001f468", "\U0001f469"},
                                 Drawn::oneGlyph}),
    CaseName());

}  // namespace
