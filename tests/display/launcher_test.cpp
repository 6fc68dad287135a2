// ravelinth-open on Xvfb: whatever the file's name, the viewer shows its picture; however the
// viewer ends, the launcher ends with its status and leaves no folder behind; a file the viewer
// could not open or show is refused in plain words before any window opens, in a notice too
// where no terminal is attached.
#include "processes.h"
#include "viewer_session.h"

#include "bmp_writer.h"
#include "notice_text.h"
#include "refusal_lines.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The one child of parent, or -1.
pid_t childOf(pid_t parent)
{
    pid_t found = -1;
    for (const ProcessEntry &p : listProcesses())
        if (p.parent == parent)
            found = p.pid;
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

// The launcher as the tests start it: under the checker's wrapper when the display tests have
// one, so that the sanitizer build's launcher gets the same leak suppressions as its viewer.
std::vector<std::string> launcherCommand(const std::string &launcher)
{
    const char *wrapper = getenv("RAVELINTH_VIEWER_WRAPPER");
    if (wrapper && *wrapper)
        return {wrapper, launcher};
    return {launcher};
}

class LauncherOnXvfb : public XvfbSession {
protected:
    void SetUp() override
    {
        XvfbSession::SetUp();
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
        if (terminalFd >= 0)
            close(terminalFd);
        XvfbSession::TearDown();
    }

    // A terminal of the test's own (a pty), whose name it sets in *name.
    void openTerminal(std::string *name)
    {
        terminalFd = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminalFd, 0);
        ASSERT_EQ(grantpt(terminalFd), 0);
        ASSERT_EQ(unlockpt(terminalFd), 0);
        *name = ptsname(terminalFd);
    }

    // The launcher, started in dir/cwd with TMPDIR set to the test's own folder, and the viewer
    // through the checker's wrapper when the display tests have one, as the launcher is; more
    // is added to its environment, and terminal, when set, is its standard input.
    void startLauncher(const std::string &cwd, const std::vector<std::string> &args,
                       const char *displayVariable = nullptr,
                       const std::vector<std::string> &more = {}, const char *terminal = nullptr)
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
        argv.insert(argv.end(), more.begin(), more.end());
        const std::vector<std::string> launcher = launcherCommand(RAVELINTH_LAUNCHER);
        argv.insert(argv.end(), launcher.begin(), launcher.end());
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string input = terminal ? std::string(terminal) : terminalInput;
        if (!input.empty())
            argv.insert(argv.begin(), {"sh", "-c", "exec \"$@\" <\"$0\"", input});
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

    // The launcher's end: the status it gives, the viewer gone with it, the folder removed, and
    // standard error as given.
    void expectEnd(int status, const std::string &errors = "")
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
        EXPECT_EQ(viewerStderr(run), errors);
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
    // When set, the terminal the launcher gets on its standard input.
    std::string terminalInput;
    int terminalFd = -1;
};

struct NameCase {
    const char *name;
    const char *file;      // the picture, under the test's folder
    const char *link;      // when set, a symbolic link in the test's folder to file
    const char *cwd;       // where the launcher starts, under the test's folder
    const char *argument;  // the launcher's FILE
    bool absolute;         // argument is taken under the test's folder, as an absolute path
    bool displayOption;    // DISPLAY empty, the server given as -display after FILE
    bool endOptions;       // "--" before FILE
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
    const TestPicture picture = patternPicture(97, 53, 24);
    ASSERT_TRUE(writePicture(dir + "/" + c.file, picture));
    if (c.link) {
        ASSERT_EQ(symlink(c.file, (dir + "/" + c.link).c_str()), 0);
    }
    const std::string argument = c.absolute ? dir + "/" + c.argument : std::string(c.argument);
    std::vector<std::string> args = {argument};
    if (c.endOptions)
        args.insert(args.begin(), "--");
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
        NameCase{"plain", "holiday.bmp", nullptr, "", "holiday.bmp", false, false, false},
        NameCase{"spaces_and_quotes", "my \"best\" holiday's  pic.bmp", nullptr, "",
                 "my \"best\" holiday's  pic.bmp", false, false, false},
        // After "--", as a name: were it handed on, freeglut would take it as its option.
        NameCase{"leading_dash", "-iconic", nullptr, "", "-iconic", false, false, true},
        NameCase{"named_like_help", "--help", nullptr, "", "--help", false, false, true},
        NameCase{"newlines", "two\nlines\n", nullptr, "", "two\nlines\n", false, false, false},
        NameCase{"utf8_letters", "No\xc3\xabl \xc3\xa0 \xc3\x89vora.bmp", nullptr, "",
                 "No\xc3\xabl \xc3\xa0 \xc3\x89vora.bmp", false, false, false},
        NameCase{"not_utf8", "caf\xe9 \xff\xfe.bmp", nullptr, "", "caf\xe9 \xff\xfe.bmp", false,
                 false, false},
        NameCase{"relative_from_elsewhere", "pictures/holiday.bmp", nullptr, "elsewhere",
                 "../pictures/holiday.bmp", false, false, false},
        NameCase{"absolute", "pictures/holiday.bmp", nullptr, "elsewhere", "pictures/holiday.bmp",
                 true, false, false},
        NameCase{"symbolic_link", "pictures/holiday.bmp", "link.bmp", "", "link.bmp", false, false,
                 false},
        NameCase{"glut_options_follow", "holiday.bmp", nullptr, "", "holiday.bmp", false, true,
                 false}),
    CaseName());

// A named pipe is handed on unread: the launcher neither blocks on it nor opens it (an open
// and close would let a waiting writer start and then fail), and the viewer reads the
// picture from it.
TEST_F(LauncherOnXvfb, HandsAPipeToTheViewerUnread)
{
    const std::string pipe = dir + "/piped.bmp";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const TestPicture picture = patternPicture(40, 30, 24);
    const Window window = openWindow("", {"piped.bmp"}, pipe);
    ASSERT_NE(window, 0u);
    int writer = -1;
    waitUntil(10000, [&] {
        writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        return writer >= 0;
    });
    ASSERT_GE(writer, 0) << "the viewer never opened the pipe";
    ASSERT_EQ(fcntl(writer, F_SETFL, 0), 0);
    const std::vector<uint8_t> bytes = pictureFile(picture);
    EXPECT_EQ(write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(writer);
    ASSERT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);
    pressKey(display, window, XK_Escape);
    expectEnd(1);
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
    const TestPicture picture = patternPicture(64, 48, 8);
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
    CaseName());

enum class Made { Nothing, File, DanglingLink, Unreadable, Directory };

struct RefusedCase {
    const char *name;
    std::vector<std::string> args;
    Made made;                   // what args[0] is made as
    std::vector<uint8_t> bytes;  // the file's, for Made::File and Made::Unreadable
    std::string line;            // the one line on standard error
    bool notice;                 // also run with no terminal, where the notice must show it
};

void PrintTo(const RefusedCase &c, std::ostream *out)
{
    *out << c.name;
}

std::vector<uint8_t> headerOnly(uint16_t bitCount, uint32_t compression, int32_t width = 8)
{
    BmpFields f = bmpFields(width, 8, bitCount, 0);
    f.compression = compression;
    return makeBmp(f, std::vector<uint8_t>(256, 0x5a));
}

std::vector<uint8_t> withoutTail(std::vector<uint8_t> bytes, size_t cut)
{
    bytes.resize(bytes.size() - cut);
    return bytes;
}

const char *const noticeCaption = "Ravelinth: cannot show the file";
// Whether root here may become nobody, as setpriv does below: in a user namespace that maps only
// root (unshare -r, as a build without sudo runs) there is no other user, nor setgroups.
bool rootCanBecomeNobody()
{
    const struct passwd *user = getpwnam("nobody");
    const struct group *group = getgrnam("nogroup");
    if (!user || !group)
        return false;
    const uid_t uid = user->pw_uid;
    const gid_t gid = group->gr_gid;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0 ? 0 : 1);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether text holds, at i, the lead byte of a kana or an ideograph (U+3040 to U+9FFF).
bool ideographAt(const std::string &text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    return (lead == 0xe3 && next >= 0x81) || (lead >= 0xe4 && lead <= 0xe9);
}

// text's words, split at its spaces and before each kana or ideograph, where Japanese lines may
// break: where a line is broken, each is drawn whole.
std::vector<std::string> wordsOf(const std::string &text)
{
    std::vector<std::string> words;
    for (size_t start = 0, end = 0; start < text.size(); start = end + 1) {
        end = std::min(text.find(' ', start), text.size());
        size_t from = start;
        for (size_t i = start + 1; i < end; ++i)
            if (ideographAt(text, i)) {
                words.push_back(text.substr(from, i - from));
                from = i;
            }
        words.push_back(text.substr(from, end - from));
    }
    return words;
}

// The index of the first of parts that whole does not hold, or parts.size().
size_t firstMissing(const Frame &whole, const std::vector<Frame> &parts)
{
    size_t i = 0;
    while (i < parts.size() && findFrame(whole, parts[i]))
        ++i;
    return i;
}

class Refuses : public LauncherOnXvfb, public ::testing::WithParamInterface<RefusedCase> {
protected:
    // Makes args[0] as the case asks and starts the launcher on the arguments, with a
    // terminal on its standard input when asked. An unreadable file stays readable to root,
    // who runs it as nobody, with a copy of the launcher in a folder nobody may enter.
    void startRefused(bool terminal)
    {
        const RefusedCase &c = GetParam();
        const std::string path = c.args.empty() ? std::string() : dir + "/" + c.args[0];
        std::vector<std::string> argv;
        std::string launcher = RAVELINTH_LAUNCHER;
        switch (c.made) {
        case Made::Nothing:
            break;
        case Made::File:
            ASSERT_TRUE(writeFile(path, c.bytes));
            break;
        case Made::DanglingLink:
            ASSERT_EQ(symlink("nowhere/holiday.bmp", path.c_str()), 0);
            break;
        case Made::Directory:
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            break;
        case Made::Unreadable:
            ASSERT_TRUE(writeFile(path, c.bytes));
            ASSERT_EQ(chmod(path.c_str(), 0), 0);
            if (geteuid() == 0) {
                if (!rootCanBecomeNobody())
                    GTEST_SKIP() << "root may not become nobody here (a user namespace that "
                                    "maps only root), and reads a mode-0000 file";
                ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
                const std::string copy = dir + "/ravelinth-open";
                ASSERT_TRUE(writeText(copy, readWholeFile(RAVELINTH_LAUNCHER)));
                ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
                argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
                launcher = copy;
            } else if (access(path.c_str(), R_OK) == 0) {
                GTEST_SKIP() << "a mode-0000 file is readable to this user";
            }
            break;
        }
        argv.insert(argv.end(), {"env", "TMPDIR=" + tmp});
        const std::vector<std::string> command = launcherCommand(launcher);
        argv.insert(argv.end(), command.begin(), command.end());
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        if (terminal) {
            std::string name;
            openTerminal(&name);
            ASSERT_FALSE(HasFatalFailure());
            // The terminal on standard input only: standard error stays the file we read.
            argv.insert(argv.begin(), {"sh", "-c", "exec \"$@\" <\"$0\"", name});
        }
        ASSERT_TRUE(startProgram(&run, server, dir, argv, out));
    }

    // Its status 2, the one line, no output, no folder, and no viewer window.
    void expectRefused()
    {
        ASSERT_TRUE(waitViewer(&run, 10000)) << "the launcher did not end";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 2);
        EXPECT_EQ(viewerStderr(run), std::string(GetParam().line) + "\n");
        EXPECT_EQ(viewerStdout(run), "");
        EXPECT_EQ(entries(tmp), std::vector<std::string>{});
    }
};

// What the viewer could not show is refused with one line in plain words and status 2,
// before any window or folder is made; at a terminal, with no notice.
TEST_P(Refuses, WithOneLineAndNoWindow)
{
    startRefused(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    expectRefused();
    // Looked at once: the launcher has ended, and with it whatever it showed.
    EXPECT_EQ(waitForOtherWindow(display, 0, 0), 0u) << "a window opened";
}

class RefusesWithNotice : public Refuses {};

// Started with no terminal, as from a file manager, the launcher shows the same line in the
// notice, found by its title and its text compared with what it drew word by word (a line
// longer than the notice is wide is broken at its spaces), and ends once it is dismissed.
TEST_P(RefusesWithNotice, InTheNoticeToo)
{
    startRefused(false);
    if (IsSkipped() || HasFatalFailure())
        return;
    const Window box = waitForWindow(display, noticeCaption, 15000);
    ASSERT_NE(box, 0u) << "no window titled " << noticeCaption << "; stderr: " << viewerStderr(run);
    EXPECT_EQ(viewerStderr(run), std::string(GetParam().line) + "\n");
    EXPECT_TRUE(viewerAlive(&run)) << "ended before the notice was dismissed";
    const std::vector<std::string> words = wordsOf(GetParam().line);
    std::vector<Frame> expected(words.size());
    int lacking = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        int lacks = 0;
        ASSERT_TRUE(renderNoticeText(display, words[i], &expected[i], &lacks));
        lacking += lacks;
    }
    EXPECT_EQ(lacking, 0) << "no font here has some of the line's characters, so that the "
                             "notice's fallback goes untried: scripts/setup.sh test installs one";
    Frame drawn;
    size_t missing = 0;
    EXPECT_TRUE(waitForFrame(
        display, box, 5000,
        [&](const Frame &f) { return (missing = firstMissing(f, expected)) == expected.size(); },
        &drawn))
        << "the notice does not show \"" << words[std::min(missing, words.size() - 1)]
        << "\"; it is " << drawn.width << " x " << drawn.height;
    if (std::string(GetParam().name) == "depth_32") {
        ASSERT_TRUE(saveScreenshot(display, box, "refusal"));
    }
    EXPECT_EQ(waitForWindow(display, viewerTitle, 0), 0u) << "the viewer started";
    answerQuestion(display, box, Answer::Enter);
    expectRefused();
}

// With DISPLAY empty and the server named by the GLUT options, as in the names' table, the
// notice opens where the viewer would have.
TEST_F(LauncherOnXvfb, ShowsTheNoticeOnTheDisplayOption)
{
    BmpFields f = bmpFields(8, 8, 32, 0);
    ASSERT_TRUE(writeFile(dir + "/alpha.bmp", makeBmp(f, std::vector<uint8_t>(256, 0))));
    startLauncher("", {"alpha.bmp", "-display", server.name}, "");
    ASSERT_FALSE(HasFatalFailure());
    const Window box = waitForWindow(display, noticeCaption, 15000);
    ASSERT_NE(box, 0u) << "no notice; stderr: " << viewerStderr(run);
    answerQuestion(display, box, Answer::Enter);
    ASSERT_TRUE(waitViewer(&run, 10000));
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
}

// The arguments of process pid after the viewer's path (its GLUT options), from /proc.
std::vector<std::string> viewerArguments(pid_t pid)
{
    const std::string all = readWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> words;
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\0', start);
        words.push_back(all.substr(start, end - start));
        start = end == std::string::npos ? all.size() : end + 1;
    }
    const auto viewer = std::find(words.begin(), words.end(), std::string(RAVELINTH_BINARY));
    if (viewer == words.end())
        return {"(no " + std::string(RAVELINTH_BINARY) + " in the command line)"};
    return std::vector<std::string>(viewer + 1, words.end());
}

struct SeveralCase {
    const char *name;
    std::vector<std::string> after;       // the launcher's arguments after first.bmp
    std::string line;                     // its line on standard error, empty for none
    std::vector<std::string> viewerGets;  // the viewer's arguments
    bool terminal;                        // a terminal on standard input, else the notice
};

void PrintTo(const SeveralCase &c, std::ostream *out)
{
    *out << c.name;
}

struct FailedStartCase {
    const char *name;
    bool missingViewer;  // RAVELINTH_VIEWER names a program that is not there
    bool terminal;       // a terminal on the launcher's standard input
    int status;          // the launcher's
    const char *word;    // one word of what the notice says, drawn, where there is a notice
};

void PrintTo(const FailedStartCase &c, std::ostream *out)
{
    *out << c.name;
}

class ShowsFirstOfSeveral : public LauncherOnXvfb,
                            public ::testing::WithParamInterface<SeveralCase> {};

// Several files given at once (dropped together on the launcher): the first is shown, the
// others go to no one, not even to GLUT as words of its command line, and the user is told
// that one picture is shown at a time, on the terminal or in a notice before the picture.
// GLUT's options among them still reach the viewer, a value of theirs taken for no file.
TEST_P(ShowsFirstOfSeveral, AndTellsOfTheOthers)
{
    const SeveralCase &c = GetParam();
    const TestPicture first = patternPicture(97, 53, 24);
    ASSERT_TRUE(writePicture(dir + "/first.bmp", first));
    for (const char *other : {"second.bmp", "third.bmp", "fourth.bmp"})
        ASSERT_TRUE(writePicture(dir + "/" + other, patternPicture(31, 17, 8)));
    if (c.terminal) {
        openTerminal(&terminalInput);
        ASSERT_FALSE(HasFatalFailure());
    }
    std::vector<std::string> args = {"first.bmp"};
    args.insert(args.end(), c.after.begin(), c.after.end());
    startLauncher("", args);
    ASSERT_FALSE(HasFatalFailure());
    if (!c.terminal) {
        const Window notice = waitForWindow(display, "Ravelinth: one picture at a time", 15000);
        ASSERT_NE(notice, 0u) << "no notice; stderr: " << viewerStderr(run);
        Frame drawn, expected;
        int lacking = 0;
        ASSERT_TRUE(renderNoticeText(display, c.line, &expected, &lacking));
        EXPECT_TRUE(waitForFrame(
            display, notice, 5000, [&](const Frame &f) { return findFrame(f, expected); }, &drawn))
            << "the notice does not show the line";
        answerQuestion(display, notice, Answer::Enter);
    }
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u) << "no question; stderr: " << viewerStderr(run);
    expectFolderWhileRunning(dir + "/first.bmp");
    ASSERT_GT(viewerPid, 0);
    EXPECT_EQ(viewerArguments(viewerPid), c.viewerGets);
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u) << "no window titled " << viewerTitle;
    ASSERT_TRUE(waitForSize(display, window, first.width, first.height, 10000));
    expectFrameSoon(display, window, first);
    pressKey(display, window, XK_Escape);
    expectEnd(1, c.line.empty() ? "" : c.line + "\n");
}

const std::string oneAtATime = "ravelinth-open: shows one picture at a time: first.bmp, not ";

INSTANTIATE_TEST_SUITE_P(
    LauncherNames, ShowsFirstOfSeveral,
    ::testing::Values(
        SeveralCase{"two", {"second.bmp"}, oneAtATime + "second.bmp", {}, true},
        SeveralCase{"four",
                    {"second.bmp", "third.bmp", "fourth.bmp"},
                    oneAtATime + "second.bmp and 2 more",
                    {},
                    true},
        SeveralCase{"among_glut_options",
                    {"-geometry", "+5+5", "third.bmp", "-sync"},
                    oneAtATime + "third.bmp",
                    {"-geometry", "+5+5", "-sync"},
                    true},
        SeveralCase{"glut_options_alone", {"-sync"}, "", {"-sync"}, true},
        SeveralCase{
            "two_from_a_file_manager", {"second.bmp"}, oneAtATime + "second.bmp", {}, false}),
    CaseName());

// A test that starts the launcher on an Xvfb of its own, beside the suite's.
class LauncherOnOwnXvfb : public LauncherOnXvfb {
protected:
    void startOwnServer(const char *screen, const std::vector<std::string> &extra = {})
    {
        ASSERT_TRUE(startXvfb(&own, dir, screen, extra)) << "Xvfb did not start";
        ownDisplay = XOpenDisplay(own.name.c_str());
        ASSERT_NE(ownDisplay, nullptr);
    }

    void TearDown() override
    {
        if (terminalFd >= 0)
            close(terminalFd);
        if (ownDisplay)
            XCloseDisplay(ownDisplay);
        stopServer(&own);
        LauncherOnXvfb::TearDown();
    }

    XServer own;
    Display *ownDisplay = nullptr;
    int terminalFd = -1;
};

class TellsAFailedStart : public LauncherOnOwnXvfb,
                          public ::testing::WithParamInterface<FailedStartCase> {};

// On a display without GLX the viewer ends at its start with freeglut's line on standard
// error; a viewer that is not there cannot start at all. With no terminal, as from a file
// manager, the launcher shows a notice with what went wrong and the viewer's own words, and
// ends once it is dismissed; at a terminal the words go there alone, with no notice.
TEST_P(TellsAFailedStart, InANoticeWhereNoOneSeesStandardError)
{
    const FailedStartCase &c = GetParam();
    startOwnServer("1280x1024x24", {"-extension", "GLX"});
    ASSERT_FALSE(HasFatalFailure());
    const XServer &noGlx = own;
    Display *noGlxDisplay = ownDisplay;
    ASSERT_TRUE(writePicture(dir + "/holiday.bmp", patternPicture(16, 8, 24)));
    const std::string missing = dir + "/gone/ravelinth";
    std::vector<std::string> more;
    if (c.missingViewer)
        more.push_back("RAVELINTH_VIEWER=" + missing);
    if (c.terminal) {
        terminalFd = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminalFd, 0);
        ASSERT_EQ(grantpt(terminalFd), 0);
        ASSERT_EQ(unlockpt(terminalFd), 0);
    }
    startLauncher("", {"holiday.bmp"}, noGlx.name.c_str(), more,
                  c.terminal ? ptsname(terminalFd) : nullptr);
    ASSERT_FALSE(HasFatalFailure());
    // What the viewer or the system says, worked out from the case.
    const std::string said =
        c.missingViewer
            ? "ravelinth-open: cannot start the viewer: No such file or directory: " + missing +
                  "\n"
            : "OpenGL GLX extension not supported by display '" + noGlx.name + "'\n";
    if (c.terminal) {
        ASSERT_TRUE(waitViewer(&run, 15000)) << "the launcher did not end";
        EXPECT_NE(viewerStderr(run).find(said), std::string::npos) << viewerStderr(run);
        EXPECT_EQ(viewerStderr(run).find("ravelinth-open: the viewer"), std::string::npos)
            << viewerStderr(run);
        EXPECT_EQ(waitForWindow(noGlxDisplay, noticeCaption, 0), 0u) << "a notice at a terminal";
    } else {
        const Window box = waitForWindow(noGlxDisplay, noticeCaption, 15000);
        ASSERT_NE(box, 0u) << "no notice; stderr: " << viewerStderr(run);
        EXPECT_TRUE(viewerAlive(&run)) << "ended before the notice was dismissed";
        const std::string err = viewerStderr(run);
        EXPECT_NE(err.find(said), std::string::npos) << err;
        if (!c.missingViewer) {
            EXPECT_NE(err.find(said + "ravelinth-open: the viewer failed (status 1)\n"),
                      std::string::npos)
                << err;
        }
        Frame drawn, expected;
        int lacking = 0;
        ASSERT_TRUE(renderNoticeText(noGlxDisplay, c.word, &expected, &lacking));
        EXPECT_TRUE(waitForFrame(
            noGlxDisplay, box, 5000, [&](const Frame &f) { return findFrame(f, expected); },
            &drawn))
            << "the notice does not show " << c.word;
        answerQuestion(noGlxDisplay, box, Answer::Enter);
        ASSERT_TRUE(waitViewer(&run, 10000)) << "the launcher did not end";
    }
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), c.status);
    EXPECT_EQ(entries(tmp), std::vector<std::string>{}) << "a folder was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    LauncherStarts, TellsAFailedStart,
    ::testing::Values(FailedStartCase{"no_glx", false, false, 1, "GLX"},
                      FailedStartCase{"no_glx_at_a_terminal", false, true, 1, nullptr},
                      FailedStartCase{"missing_viewer", true, false, 127, "directory:"},
                      FailedStartCase{"missing_viewer_at_a_terminal", true, true, 127, nullptr}),
    CaseName());

// A viewer whose driver writes on standard error as it runs (a script in its place writes a
// line first), ended by ESC with its status 1, is no failure: with no terminal, the launcher
// shows no notice and ends with it, having passed on the line and the console text.
TEST_F(LauncherOnXvfb, ToldNothingOfAChattyViewerEndedByEscape)
{
    const std::string script = dir + "/chatty-viewer";
    ASSERT_TRUE(
        writeText(script, std::string("#!/bin/sh\necho 'libEGL warning: noise' >&2\nexec '") +
                              RAVELINTH_BINARY + "' \"$@\"\n"));
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    const TestPicture picture = patternPicture(40, 30, 24);
    ASSERT_TRUE(writePicture(dir + "/holiday.bmp", picture));
    startLauncher("", {"holiday.bmp"}, nullptr, {"RAVELINTH_VIEWER=" + script});
    ASSERT_FALSE(HasFatalFailure());
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u) << "no question; stderr: " << viewerStderr(run);
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);
    pressKey(display, window, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 15000)) << "the launcher did not end: a notice?";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(viewerStderr(run), "libEGL warning: noise\n");
    expectConsole(viewerStdout(run), false);
}

// A 287-character path, as a file manager passes it, refused in a notice on a screen of the
// smallest box's size (360 x 180 at 96 dpi: five lines of 274 pixels, too few for the whole
// line): the reason is drawn whole, every word of it, and the name is what is cut short, its
// file's own name not drawn and the ellipsis at the end.
TEST_F(LauncherOnOwnXvfb, ShortensTheNameNotTheReason)
{
    startOwnServer("360x180x24");
    ASSERT_FALSE(HasFatalFailure());
    const std::string fileName = "IMG_20260814_panorama.bmp";
    std::string path = dir + "/";
    const std::string segment = "Summer holidays in Brittany/";
    while (path.size() + segment.size() + fileName.size() <= 287)
        path += segment;
    path += std::string(287 - path.size() - fileName.size() - 1, 'x') + "/";
    for (size_t slash = path.find('/', dir.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ASSERT_TRUE(mkdir(path.substr(0, slash).c_str(), 0755) == 0 || errno == EEXIST);
    path += fileName;
    ASSERT_EQ(path.size(), 287u);
    ASSERT_TRUE(writeFile(path, headerOnly(32, 0)));
    startLauncher("", {path}, own.name.c_str());
    ASSERT_FALSE(HasFatalFailure());
    const Window box = waitForWindow(ownDisplay, noticeCaption, 15000);
    ASSERT_NE(box, 0u) << "no notice; stderr: " << viewerStderr(run);
    const std::string reason = "ravelinth-open: a 32-bit BMP" + std::string(shows) + ":";
    EXPECT_EQ(viewerStderr(run), reason + " " + path + "\n");
    const std::vector<std::string> words = wordsOf(reason);
    std::vector<Frame> expected(words.size());
    Frame ellipsis, name;
    int lacking = 0;
    for (size_t i = 0; i < words.size(); ++i)
        ASSERT_TRUE(renderNoticeText(ownDisplay, words[i], &expected[i], &lacking));
    ASSERT_TRUE(renderNoticeText(ownDisplay, "\u2026", &ellipsis, &lacking));
    ASSERT_TRUE(renderNoticeText(ownDisplay, fileName, &name, &lacking));
    Frame drawn;
    size_t missing = 0;
    EXPECT_TRUE(waitForFrame(
        ownDisplay, box, 5000,
        [&](const Frame &f) {
            return (missing = firstMissing(f, expected)) == expected.size() &&
                   findFrame(f, ellipsis);
        },
        &drawn))
        << "the notice does not show \""
        << (missing < words.size() ? words[missing] : std::string("\u2026")) << "\"; it is "
        << drawn.width << " x " << drawn.height;
    EXPECT_FALSE(findFrame(drawn, name)) << "the whole name fits: the case shows nothing";
    answerQuestion(ownDisplay, box, Answer::Enter);
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the launcher did not end";
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
}

// A name in Latin letters with accents and in Japanese, as the user's files have them.
const std::string cjkName = "café ünïcødé 日本語.bmp";
// The usage, less its last line end (the table's lines have none).
const std::string usage = "usage: ravelinth-open [--] FILE [GLUT options...]\n"
                          "Shows FILE, a BMP picture of any name, with the ravelinth viewer.\n"
                          "  -h, --help  print this help and exit\n"
                          "  --version   print the version and exit\n"
                          "  --          end of options, for a FILE whose name starts with -";

struct AnswerCase {
    const char *name;
    std::vector<std::string> args;
    std::string out;  // all of standard output
};

void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

class AnswersOption : public LauncherOnXvfb, public ::testing::WithParamInterface<AnswerCase> {};

// Help and the version go to standard output with status 0, whatever follows them, and no
// viewer starts nor any folder is made.
TEST_P(AnswersOption, OnStandardOutput)
{
    startLauncher("", GetParam().args);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitViewer(&run, 10000)) << "the launcher did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(viewerStdout(run), GetParam().out);
    EXPECT_EQ(viewerStderr(run), "");
    EXPECT_EQ(entries(tmp), std::vector<std::string>{});
    EXPECT_EQ(waitForOtherWindow(display, 0, 300), 0u) << "a window opened";
}

INSTANTIATE_TEST_SUITE_P(
    LauncherOptions, AnswersOption,
    ::testing::Values(AnswerCase{"help", {"--help"}, usage + "\n"},
                      AnswerCase{"h", {"-h"}, usage + "\n"},
                      AnswerCase{"help_before_a_file", {"--help", "holiday.bmp"}, usage + "\n"},
                      AnswerCase{"version",
                                 {"--version"},
                                 std::string("ravelinth-open ") + RAVELINTH_VERSION + "\n"}),
    CaseName());

const std::vector<RefusedCase> refusedCases = {
    {"missing", {"holiday.bmp"}, Made::Nothing, {}, refusal(missingReason, "holiday.bmp"), true},
    // Options come before FILE: a GLUT option there is not one of the launcher's.
    {"unknown_option",
     {"-display", ":0"},
     Made::Nothing,
     {},
     "ravelinth-open: unknown option -display\n" + usage,
     false},
    {"unknown_long_option",
     {"--full-screen", "holiday.bmp"},
     Made::Nothing,
     {},
     "ravelinth-open: unknown option --full-screen\n" + usage,
     false},
    {"missing_after_end_of_options",
     {"--", "-display", ":0"},
     Made::Nothing,
     {},
     refusal(missingReason, "-display"),
     false},
    {"dangling_link",
     {"gone.bmp"},
     Made::DanglingLink,
     {},
     refusal(missingReason, "gone.bmp"),
     false},
    {"empty_name", {""}, Made::Nothing, {}, refusal(missingReason, ""), false},
    {"unreadable",
     {"private pic.bmp"},
     Made::Unreadable,
     pictureFile(patternPicture(8, 8, 24)),
     refusal(unreadableReason, "private pic.bmp"),
     false},
    // A folder opens, and its read fails for everyone.
    {"a_directory", {"album.bmp"}, Made::Directory, {}, refusal(folderReason, "album.bmp"), false},
    {"not_a_bmp",
     {"notes.bmp"},
     Made::File,
     {'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p', '\n'},
     refusal("not a BMP file" + std::string(shows), "notes.bmp"),
     false},
    {"depth_32",
     {"alpha.bmp"},
     Made::File,
     headerOnly(32, 0),
     refusal("a 32-bit BMP" + std::string(shows), "alpha.bmp"),
     true},
    // As GIMP and ImageMagick write 32-bit pictures with alpha.
    {"bit_fields_32",
     {"gimp.bmp"},
     Made::File,
     headerOnly(32, 3),
     refusal("a 32-bit BMP with bit fields" + std::string(shows), "gimp.bmp"),
     false},
    {"depth_4",
     {"old.bmp"},
     Made::File,
     headerOnly(4, 0),
     refusal("a 4-bit BMP" + std::string(shows), "old.bmp"),
     false},
    // Letters of other scripts, those no Latin font has drawn in a font that has them.
    {"cjk_name",
     {cjkName},
     Made::File,
     headerOnly(32, 0),
     refusal("a 32-bit BMP" + std::string(shows), cjkName),
     true},
    {"rle8",
     {"scan.bmp"},
     Made::File,
     headerOnly(8, 1),
     refusal("an RLE-compressed 8-bit BMP" + std::string(shows), "scan.bmp"),
     true},
    {"rle4",
     {"scan4.bmp"},
     Made::File,
     headerOnly(4, 2),
     refusal("an RLE-compressed 4-bit BMP" + std::string(shows), "scan4.bmp"),
     false},
    {"short_header",
     {"cut.bmp"},
     Made::File,
     withoutTail(headerOnly(24, 0), 256 + 24),
     refusal("a truncated BMP: the file ends inside its header", "cut.bmp"),
     false},
    // 8 rows of 24 bytes, 56 of them missing.
    {"truncated_data",
     {"half.bmp"},
     Made::File,
     withoutTail(headerOnly(24, 0), 256 - 192 + 56),
     refusal("a truncated BMP: the file ends 56 bytes before its picture does", "half.bmp"),
     true},
    {"no_picture_size",
     {"empty.bmp"},
     Made::File,
     headerOnly(24, 0, 0),
     refusal("a damaged BMP: its header gives no picture size to show", "empty.bmp"),
     false},
    {"no_file", {}, Made::Nothing, {}, usage, false},
    {"only_end_of_options", {"--"}, Made::Nothing, {}, usage, false},
};

std::vector<RefusedCase> noticeCases()
{
    std::vector<RefusedCase> cases;
    for (const RefusedCase &c : refusedCases)
        if (c.notice)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LauncherFiles, Refuses, ::testing::ValuesIn(refusedCases), CaseName());
INSTANTIATE_TEST_SUITE_P(LauncherFiles, RefusesWithNotice, ::testing::ValuesIn(noticeCases()),
                         CaseName());

}  // namespace
