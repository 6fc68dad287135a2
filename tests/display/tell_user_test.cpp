// The OK-only notice on Xvfb: found by its title, its text drawn, and each
// way of dismissing it ends it.
#include "viewer_session.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/wait.h>

#include <cstdlib>

namespace {

const char *const noticeCaption = "Ravelinth: cannot show the file";
const char *const noticeText = "holiday.bmp: No such file or directory";

const uint32_t textColour = 0x101010;
const uint32_t warningColour = 0xf5b800;

class NoticeOnXvfb : public XvfbSession {
protected:
    // Starts the probe and waits for its box; 0, with a failure, where none comes.
    Window showNotice()
    {
        // Under the sanitizer build's wrapper too, for its leak suppressions.
        std::vector<std::string> argv = {RAVELINTH_TELL_USER_PROBE, noticeCaption, noticeText};
        const char *wrapper = getenv("RAVELINTH_VIEWER_WRAPPER");
        if (wrapper && *wrapper)
            argv.insert(argv.begin(), wrapper);
        if (!startProgram(&run, server, dir, argv, dir)) {
            ADD_FAILURE() << "the probe did not start";
            return 0;
        }
        const Window box = waitForWindow(display, noticeCaption, 15000);
        if (box == 0)
            ADD_FAILURE() << "no window titled \"" << noticeCaption << "\"";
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

}  // namespace
