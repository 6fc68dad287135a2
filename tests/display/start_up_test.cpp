// Start-up where there is no display to start on: the question, shown beside
// glutInit, must not change what the user gets, GLUT's own error and its exit.
#include "viewer_session.h"

#include <sys/wait.h>

#include <string>

namespace {

class StartUpOnXvfb : public XvfbSession {};

// A display that no server holds: the question cannot be shown, glutInit
// ends the process with its message and status 1, and nothing reaches the
// console, whether the picture could be loaded or not.
TEST_F(StartUpOnXvfb, NoDisplayEndsAsGlutEndsIt)
{
    for (bool withPicture : {true, false}) {
        SCOPED_TRACE(withPicture ? "with a picture" : "without a picture");
        if (withPicture)
            ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(3000, 2000, 24)));
        else
            std::remove((dir + "/image.bmp").c_str());
        ASSERT_TRUE(startViewer(&run, server, dir, {}, ":31999"));
        ASSERT_TRUE(waitViewer(&run, scaledMs(10000))) << "the viewer did not end";
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        EXPECT_EQ(viewerStdout(run), "");
        EXPECT_NE(viewerStderr(run).find("failed to open display"), std::string::npos)
            << viewerStderr(run);
    }
}

// The same, again and again: the question's thread may still be opening its
// connection when glutInit gives up and ends the process, which must end as
// GLUT ends it, not by a crash. The race is rare, so the runs are many; the
// failure counts the runs that crashed, which is how rare this test finds it.
TEST_F(StartUpOnXvfb, NoDisplayNeverCrashes)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(64, 64, 24)));
    int crashed = 0;
    const int runs = 400;
    for (int i = 0; i < runs; ++i) {
        ASSERT_TRUE(startViewer(&run, server, dir, {}, ":31999"));
        ASSERT_TRUE(waitViewer(&run, scaledMs(10000))) << "the viewer did not end";
        if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 1)
            ++crashed;
    }
    EXPECT_EQ(crashed, 0) << crashed << " of " << runs << " runs did not end with GLUT's status";
}

}  // namespace
