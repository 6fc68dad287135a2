// ravelinth-open on Xvfb: whatever the file's name, the viewer shows its picture; however the
// viewer ends, the launcher ends with its status and leaves no folder behind; a file the viewer
// could not open is refused before any window opens.
#include "viewer_session.h"

#include <X11/keysym.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef RAVELINTH_LAUNCHER
#error "RAVELINTH_LAUNCHER must name the launcher under test, beside the viewer"
#endif

namespace {

const char *const launcherPrefix = "ravelinth-open.";

std::vector<std::string> entries(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *d = opendir(folder.c_str());
    if (!d)
        return names;
    while (const struct dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    closedir(d);
    return names;
}

// The one child of parent, read from /proc, or -1.
pid_t childOf(pid_t parent)
{
    pid_t found = -1;
    for (const std::string &name : entries("/proc")) {
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = readWholeFile("/proc/" + name + "/stat");
        // "pid (comm) S ppid ...": comm may hold spaces and parentheses, the state is one
        // character.
        const size_t end = stat.rfind(')');
        if (end == std::string::npos || stat.size() < end + 4)
            continue;
        if (strtol(stat.c_str() + end + 4, nullptr, 10) == long(parent))
            found = pid_t(strtol(name.c_str(), nullptr, 10));
    }
    return found;
}

bool writeText(const std::string &path, const std::string &text)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && written;
}

class LauncherOnXvfb : public ViewerSession {
protected:
    static void SetUpTestSuite() { startSession(Server::Xvfb); }
    static void TearDownTestSuite() { stopSession(); }

    void SetUp() override
    {
        ViewerSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tmp = dir + "/tmp";
        out = dir + "/out";
        ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    }

    void TearDown() override
    {
        if (viewerPid > 0 && kill(viewerPid, 0) == 0)
            kill(viewerPid, SIGKILL);
        ViewerSession::TearDown();
    }

    // The launcher, started in dir/cwd with TMPDIR set to the test's own folder, and through
    // the checker's wrapper when the display tests have one.
    void startLauncher(const std::string &cwd, const std::vector<std::string> &args,
                       const char *displayVariable = nullptr)
    {
        std::vector<std::string> argv = {"env", "TMPDIR=" + tmp};
        const char *wrapper = getenv("RAVELINTH_VIEWER_WRAPPER");
        if (wrapper && *wrapper) {
            const std::string script = dir + "/wrapped-viewer";
            ASSERT_TRUE(writeText(script, std::string("#!/bin/sh\nexec '") + wrapper + "' '" +
                                              RAVELINTH_BINARY + "' \"$@\"\n"));
            ASSERT_EQ(chmod(script.c_str(), 0755), 0);
            argv.push_back("RAVELINTH_VIEWER=" + script);
        }
        argv.emplace_back(RAVELINTH_LAUNCHER);
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(startProgram(&run, server, dir + "/" + cwd, argv, out, displayVariable));
    }

    // While the question is up: one private folder in TMPDIR holding only image.bmp, a
    // link to target; and the viewer, the launcher's child, noted.
    void expectFolderWhileRunning(const std::string &target)
    {
        const std::vector<std::string> folders = entries(tmp);
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_EQ(folders[0].rfind(launcherPrefix, 0), 0u) << folders[0];
        const std::string folder = tmp + "/" + folders[0];
        struct stat st;
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(entries(folder), std::vector<std::string>{"image.bmp"});
        char link[4096];
        const ssize_t n = readlink((folder + "/image.bmp").c_str(), link, sizeof link);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(link, size_t(n)), target);
        viewerPid = childOf(run.pid);
        EXPECT_GT(viewerPid, 0);
    }

    // The launcher's end: the status it gives, the viewer gone with it, the folder removed.
    void expectEnd(int status)
    {
        ASSERT_TRUE(waitViewer(&run, 15000)) << "the launcher did not end";
        ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), status);
        if (viewerPid > 0) {
            errno = 0;
            EXPECT_EQ(kill(viewerPid, 0), -1) << "the viewer outlived the launcher";
            EXPECT_EQ(errno, ESRCH);
        }
        EXPECT_EQ(entries(tmp), std::vector<std::string>{}) << "a folder was left behind";
        EXPECT_EQ(viewerStderr(run), "");
    }

    // Starts the launcher on argument, checks its folder, answers No and waits for the window.
    Window openWindow(const std::string &cwd, const std::vector<std::string> &args,
                      const std::string &target, const char *displayVariable = nullptr)
    {
        startLauncher(cwd, args, displayVariable);
        if (HasFatalFailure())
            return 0;
        const Window box = waitForQuestion(display, 15000);
        EXPECT_NE(box, 0u) << "no window titled " << questionTitle
                           << "; stderr: " << viewerStderr(run);
        if (!box)
            return 0;
        expectFolderWhileRunning(target);
        answerQuestion(display, box, Answer::KeyN);
        const Window window = waitForWindow(display, viewerTitle, 15000);
        EXPECT_NE(window, 0u) << "no window titled " << viewerTitle;
        return window;
    }

    std::string tmp;
    std::string out;
    pid_t viewerPid = -1;
};

struct NameCase {
    const char *name;
    const char *file;      // the picture, under the test's folder
    const char *link;      // when set, a symbolic link in the test's folder to file
    const char *cwd;       // where the launcher starts, under the test's folder
    const char *argument;  // the launcher's FILE
    bool absolute;         // argument is taken under the test's folder, as an absolute path
    bool displayOption;    // DISPLAY empty, the server given as -display after FILE
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

class OpensName : public LauncherOnXvfb, public ::testing::WithParamInterface<NameCase> {};

// The picture behind any name is shown exactly, the link in the folder names it by its
// absolute path, and ESC ends the viewer and the launcher with status 1 and no folder left.
TEST_P(OpensName, ShowsThePictureAndCleansUp)
{
    const NameCase &c = GetParam();
    for (const char *sub : {"pictures", "elsewhere"})
        ASSERT_EQ(mkdir((dir + "/" + sub).c_str(), 0755), 0);
    const Picture picture = patternPicture(97, 53, 24);
    ASSERT_TRUE(writePicture(dir + "/" + c.file, picture));
    if (c.link) {
        ASSERT_EQ(symlink(c.file, (dir + "/" + c.link).c_str()), 0);
    }
    const std::string argument = c.absolute ? dir + "/" + c.argument : std::string(c.argument);
    std::vector<std::string> args = {argument};
    if (c.displayOption)
        args.insert(args.end(), {"-display", server.name});
    const std::string cwd = *c.cwd ? dir + "/" + c.cwd : dir;
    const std::string target = c.absolute ? argument : cwd + "/" + argument;

    const Window window = openWindow(c.cwd, args, target, c.displayOption ? "" : nullptr);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);

    pressKey(display, window, XK_Escape);
    expectEnd(1);
    expectConsole(viewerStdout(run), false);
}

INSTANTIATE_TEST_SUITE_P(
    LauncherNames, OpensName,
    ::testing::Values(
        NameCase{"plain", "holiday.bmp", nullptr, "", "holiday.bmp", false, false},
        NameCase{"spaces_and_quotes", "my \"best\" holiday's  pic.bmp", nullptr, "",
                 "my \"best\" holiday's  pic.bmp", false, false},
        // Were the name handed on, freeglut would take it as its option.
        NameCase{"leading_dash", "-iconic", nullptr, "", "-iconic", false, false},
        NameCase{"newlines", "two\nlines\n", nullptr, "", "two\nlines\n", false, false},
        NameCase{"not_utf8", "caf\xe9 \xff\xfe.bmp", nullptr, "", "caf\xe9 \xff\xfe.bmp", false,
                 false},
        NameCase{"relative_from_elsewhere", "pictures/holiday.bmp", nullptr, "elsewhere",
                 "../pictures/holiday.bmp", false, false},
        NameCase{"absolute", "pictures/holiday.bmp", nullptr, "elsewhere", "pictures/holiday.bmp",
                 true, false},
        NameCase{"symbolic_link", "pictures/holiday.bmp", "link.bmp", "", "link.bmp", false, false},
        NameCase{"glut_options_follow", "holiday.bmp", nullptr, "", "holiday.bmp", false, true}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

// A file the launcher can open but the viewer cannot load goes to the viewer all the same,
// which says so in its own words.
TEST_F(LauncherOnXvfb, HandsAnyReadableFileToTheViewer)
{
    ASSERT_TRUE(writeText(dir + "/notes.bmp", "not a bitmap\n"));
    const Window window = openWindow("", {"notes.bmp"}, dir + "/notes.bmp");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(display, window, 350, 350, 10000));
    expectFrameSoon(display, window, Picture{});
    pressKey(display, window, XK_Escape);
    expectEnd(1);
    expectConsole(viewerStdout(run), true);
}

enum class Ending { Escape, CloseWindow, Signal };

struct EndingCase {
    const char *name;
    Ending how;
    int signal;  // sent to the launcher, for Ending::Signal
    int status;  // the launcher's exit status
};

void PrintTo(const EndingCase &c, std::ostream *out)
{
    *out << c.name;
}

class EndsWithViewer : public LauncherOnXvfb, public ::testing::WithParamInterface<EndingCase> {};

// However the viewer ends, the launcher reports its status as a shell would, a signal it
// gets reaches the viewer, and the viewer is gone when the launcher ends.
TEST_P(EndsWithViewer, GivesItsStatusAndRemovesTheFolder)
{
    const EndingCase &c = GetParam();
    const Picture picture = patternPicture(64, 48, 8);
    ASSERT_TRUE(writePicture(dir + "/grey.bmp", picture));
    const Window window = openWindow("", {"grey.bmp"}, dir + "/grey.bmp");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);

    switch (c.how) {
    case Ending::Escape:
        pressKey(display, window, XK_Escape);
        break;
    case Ending::CloseWindow:
        // The window manager's close, as on the question box.
        answerQuestion(display, window, Answer::CloseWindow);
        break;
    case Ending::Signal:
        killViewer(&run, c.signal);
        break;
    }
    expectEnd(c.status);
}

INSTANTIATE_TEST_SUITE_P(
    LauncherEndings, EndsWithViewer,
    ::testing::Values(EndingCase{"escape", Ending::Escape, 0, 1},
                      EndingCase{"window_closed", Ending::CloseWindow, 0, 0},
                      EndingCase{"sigterm", Ending::Signal, SIGTERM, 128 + SIGTERM},
                      EndingCase{"sigint", Ending::Signal, SIGINT, 128 + SIGINT},
                      EndingCase{"sighup", Ending::Signal, SIGHUP, 128 + SIGHUP}),
    [](const ::testing::TestParamInfo<EndingCase> &info) { return std::string(info.param.name); });

struct RefusedCase {
    const char *name;
    std::vector<std::string> args;
    const char *danglingLink;  // when set, args[0] is made a link to this, which is not there
    bool unreadableFile;       // args[0] is made, readable by its owner only
    const char *line;          // the one line on standard error
};

void PrintTo(const RefusedCase &c, std::ostream *out)
{
    *out << c.name;
}

class Refuses : public LauncherOnXvfb, public ::testing::WithParamInterface<RefusedCase> {};

// What the viewer could not open is refused with one line and status 2, before any window
// or folder is made. The tests run as root, who reads any file: the unreadable file is
// tried as nobody, with a copy of the launcher in a folder nobody may enter.
TEST_P(Refuses, WithOneLineAndNoWindow)
{
    const RefusedCase &c = GetParam();
    std::vector<std::string> argv;
    if (c.unreadableFile) {
        ASSERT_TRUE(writePicture(dir + "/" + c.args[0], patternPicture(8, 8, 24)));
        ASSERT_EQ(chmod((dir + "/" + c.args[0]).c_str(), 0600), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
            const std::string copy = dir + "/ravelinth-open";
            ASSERT_TRUE(writeText(copy, readWholeFile(RAVELINTH_LAUNCHER)));
            ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
            argv = {"setpriv",
                    "--reuid=nobody",
                    "--regid=nogroup",
                    "--clear-groups",
                    "env",
                    "TMPDIR=" + tmp,
                    copy};
        }
    } else if (c.danglingLink) {
        ASSERT_EQ(symlink(c.danglingLink, (dir + "/" + c.args[0]).c_str()), 0);
    }
    if (argv.empty())
        argv = {"env", "TMPDIR=" + tmp, RAVELINTH_LAUNCHER};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_TRUE(startProgram(&run, server, dir, argv, out));

    ASSERT_TRUE(waitViewer(&run, 10000)) << "the launcher did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
    EXPECT_EQ(viewerStderr(run), std::string(c.line) + "\n");
    EXPECT_EQ(viewerStdout(run), "");
    EXPECT_EQ(entries(tmp), std::vector<std::string>{});
    EXPECT_EQ(waitForOtherWindow(display, 0, 500), 0u) << "a window opened";
}

INSTANTIATE_TEST_SUITE_P(
    LauncherFiles, Refuses,
    ::testing::Values(
        RefusedCase{"missing",
                    {"holiday.bmp"},
                    nullptr,
                    false,
                    "ravelinth-open: holiday.bmp: No such file or directory"},
        RefusedCase{"missing_with_options",
                    {"-display", ":0"},
                    nullptr,
                    false,
                    "ravelinth-open: -display: No such file or directory"},
        RefusedCase{"dangling_link",
                    {"gone.bmp"},
                    "nowhere/holiday.bmp",
                    false,
                    "ravelinth-open: gone.bmp: No such file or directory"},
        RefusedCase{
            "empty_name", {""}, nullptr, false, "ravelinth-open: : No such file or directory"},
        RefusedCase{"unreadable",
                    {"private pic.bmp"},
                    nullptr,
                    true,
                    "ravelinth-open: private pic.bmp: Permission denied"},
        RefusedCase{"no_file", {}, nullptr, false, "usage: ravelinth-open FILE [GLUT options...]"}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

}  // namespace
