// ravelinth-open.exe under Wine on Xvfb, with the ravelinth.exe beside it: names with spaces
// and letters beyond ASCII, each way the viewer ends, the folder gone afterwards, a refused
// file told on standard error and in a message box whose text is read back, and each way a
// user starts it: as Explorer does (no console window may appear), from cmd, on a terminal.
#include "windows_session.h"

#include "bmp_writer.h"
#include "refusal_lines.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifndef RAVELINTH_LAUNCHER
#error "RAVELINTH_LAUNCHER must name ravelinth-open.exe, beside ravelinth.exe"
#endif
#ifndef RAVELINTH_WINE_PREFIX
#error "RAVELINTH_WINE_PREFIX must name the Wine prefix the tests run in"
#endif
#if !defined(START_AS_EXPLORER) || !defined(MESSAGE_BOX_TEXT)
#error "START_AS_EXPLORER and MESSAGE_BOX_TEXT must name the Windows probes"
#endif

namespace {

const char *const noticeCaption = "Ravelinth: cannot show the file";
const char *const oneAtATimeCaption = "Ravelinth: one picture at a time";
// A name outside every ANSI code page: Japanese and accented Latin letters.
const char *const worldName = "\xe5\x86\x99\xe7\x9c\x9f \xc3\xa9t\xc3\xa9.bmp";

// How a user starts the launcher.
enum class Start {
    Direct,      // by the tests' own process: no console, standard handles on files
    AsExplorer,  // from a GUI process with no console and no standard handles
    FromCmd,     // by cmd, whose console the launcher attaches to
    OnTerminal,  // on a terminal (a pty), which Wine makes a console of
};

// What a terminal shows of Wine's console output: its cursor moves forward as spaces, its other
// control sequences and the CRs dropped.
std::string terminalText(const std::string &raw)
{
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r')
            continue;
        if (raw[i] != '\x1b' || i + 1 >= raw.size() || raw[i + 1] != '[') {
            text += raw[i];
            continue;
        }
        size_t end = i + 2;
        while (end < raw.size() && !(raw[end] >= '@' && raw[end] <= '~'))
            ++end;
        if (end < raw.size() && raw[end] == 'C')
            text.append(size_t(std::max(1L, strtol(raw.c_str() + i + 2, nullptr, 10))), ' ');
        i = end;
    }
    return text;
}

// A word for sh, quoted.
std::string shellWord(const std::string &word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The launcher's folders, in the temporary folder of every user of the prefix.
std::vector<std::string> launcherFolders()
{
    std::vector<std::string> found;
    const std::string users = std::string(RAVELINTH_WINE_PREFIX) + "/drive_c/users";
    DIR *top = opendir(users.c_str());
    if (!top)
        return found;
    while (const struct dirent *user = readdir(top)) {
        const std::string temp = users + "/" + user->d_name + "/Temp";
        DIR *d = user->d_name[0] == '.' ? nullptr : opendir(temp.c_str());
        if (!d)
            continue;
        while (const struct dirent *e = readdir(d))
            if (strncmp(e->d_name, "ravelinth-open.", 15) == 0)
                found.push_back(temp + "/" + e->d_name);
        closedir(d);
    }
    closedir(top);
    return found;
}

class WindowsLauncher : public WindowsViewer {
protected:
    void SetUp() override
    {
        WindowsViewer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(launcherFolders(), std::vector<std::string>{}) << "left by an earlier run";
    }

    // The launcher started as asked; launcher, when set, is another copy of it, and viewer,
    // when set, the RAVELINTH_VIEWER it gets.
    void startLauncher(const std::vector<std::string> &args, Start how = Start::Direct,
                       const std::string &launcher = RAVELINTH_LAUNCHER,
                       const std::string &viewer = std::string())
    {
        std::vector<std::string> argv = {RAVELINTH_UNDER_WINE};
        if (!viewer.empty())
            argv.insert(argv.begin(), {"env", "RAVELINTH_VIEWER=" + viewer});
        if (how == Start::AsExplorer)
            argv.emplace_back(START_AS_EXPLORER);
        if (how == Start::FromCmd)
            argv.insert(argv.end(), {"cmd", "/c"});
        argv.push_back(how == Start::Direct ? launcher : windowsPath(launcher));
        argv.insert(argv.end(), args.begin(), args.end());
        if (how == Start::OnTerminal) {
            // script gives it a pty and writes what the terminal shows on its standard output.
            std::string command;
            for (const std::string &word : argv)
                command += (command.empty() ? "" : " ") + shellWord(word);
            argv = {"script", "-qefc", command, "/dev/null"};
        }
        ASSERT_TRUE(startProgram(&run, server, dir, argv, dir));
    }

    // A batch file in the test's folder standing in for the viewer: cmd runs it, the launcher
    // handing it the viewer's arguments, and none of them need be a further file of the
    // launcher's own command line, which it would take for one picture too many.
    bool writeBatch(const std::string &name, const std::string &text)
    {
        return writeFile(dir + "/" + name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // The text of the message box titled caption, read back by a Windows probe with
    // GetWindowTextW (it waits for the box, 60 s at most); Wine's box keeps each line end as
    // CR LF, which are LF here.
    std::string messageBoxText(const char *caption)
    {
        const std::string out = dir + "/box";
        EXPECT_EQ(mkdir(out.c_str(), 0700), 0);
        ViewerRun reader;
        EXPECT_TRUE(startProgram(&reader, server, dir,
                                 {RAVELINTH_UNDER_WINE, MESSAGE_BOX_TEXT, caption}, out));
        if (!waitViewer(&reader, 90000)) {
            killViewer(&reader, SIGKILL);
            waitViewer(&reader, 5000);
            ADD_FAILURE() << "the message box reader did not end";
            return "";
        }
        EXPECT_TRUE(WIFEXITED(reader.status) && WEXITSTATUS(reader.status) == 0)
            << "no box titled " << caption;
        std::string text = viewerStdout(reader);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

    // The launcher on file, the question answered No: while the viewer runs, one folder
    // holding image.bmp, a hard link to the picture (Wine's prefix shares this machine's
    // file system); the window showing the picture.
    Window openWindow(const std::string &file, const TestPicture &picture,
                      Start how = Start::Direct)
    {
        startLauncher({file}, how);
        pressUntilGone(questionTitle, XK_n);
        const Window window = waitForWindow(display, viewerTitle, 30000);
        EXPECT_NE(window, 0u) << "no window titled " << viewerTitle;
        const std::vector<std::string> folders = launcherFolders();
        EXPECT_EQ(folders.size(), 1u);
        if (folders.size() == 1) {
            struct stat link, original;
            EXPECT_EQ(stat((folders[0] + "/image.bmp").c_str(), &link), 0);
            EXPECT_EQ(stat((dir + "/" + file).c_str(), &original), 0);
            EXPECT_EQ(link.st_ino, original.st_ino) << "image.bmp is not a hard link";
        }
        if (window) {
            EXPECT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
        }
        return window;
    }

    // The viewer's window goes soon after its process: Wine's X connection closes a little
    // after the exit the launcher waited for.
    void expectViewerGone()
    {
        const bool gone =
            waitUntil(10000, [&] { return waitForWindow(display, viewerTitle, 0) == 0; });
        EXPECT_TRUE(gone) << "the viewer outlived the launcher";
        EXPECT_EQ(launcherFolders(), std::vector<std::string>{}) << "a folder was left behind";
    }

    // The question answered No, the window showing picture, then ESC: the launcher ends with
    // status 1, the viewer with it.
    void answerNoAndQuit(const TestPicture &picture)
    {
        pressUntilGone(questionTitle, XK_n);
        const Window window = waitForWindow(display, viewerTitle, 30000);
        ASSERT_NE(window, 0u) << "no window titled " << viewerTitle;
        EXPECT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
        expectFrameSoon(display, window, picture);
        pressKey(display, window, XK_Escape);
        expectEnd(1);
    }

    // The launcher ended with status, the viewer with it, no folder left.
    void expectEnd(int status)
    {
        ASSERT_TRUE(waitViewer(&run, 20000)) << "the launcher did not end";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), status);
        expectViewerGone();
    }
};

struct WindowsName {
    const char *name;
    const char *file;
};

void PrintTo(const WindowsName &c, std::ostream *out)
{
    *out << c.name;
}

class OpensName : public WindowsLauncher, public ::testing::WithParamInterface<WindowsName> {};

// The picture behind the name is shown exactly, and ESC ends both with status 1.
TEST_P(OpensName, ShowsThePictureAndCleansUp)
{
    const TestPicture picture = patternPicture(97, 53, 24);
    ASSERT_TRUE(writePicture(dir + "/" + GetParam().file, picture));
    const Window window = openWindow(GetParam().file, picture);
    ASSERT_NE(window, 0u);
    expectFrameSoon(display, window, picture);
    pressKey(display, window, XK_Escape);
    expectEnd(1);
    const std::string out = viewerStdout(run);
    EXPECT_NE(out.find("Touches :\r\n"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    LauncherNames, OpensName,
    ::testing::Values(WindowsName{"plain", "holiday.bmp"},
                      WindowsName{"spaces_and_letters", "No\xc3\xabl \xc3\xa0 \xc3\x89vora 2.bmp"},
                      WindowsName{"apostrophe_and_signs", "l'\xc3\xa9t\xc3\xa9 (2) & co.bmp"}),
    CaseName());

enum class Ending { Escape, CloseWindow, Interrupt };

struct WindowsEnding {
    const char *name;
    Ending how;
    Start start;
};

void PrintTo(const WindowsEnding &c, std::ostream *out)
{
    *out << c.name;
}

class EndsWithViewer : public WindowsLauncher,
                       public ::testing::WithParamInterface<WindowsEnding> {};

// However the viewer ends, the launcher ends with it and removes the folder. Ctrl+C, on the
// console of cmd that both share, reaches both processes, as a terminal sends it to its
// foreground group; the launcher stays for the viewer's end.
TEST_P(EndsWithViewer, EndsWithItAndRemovesTheFolder)
{
    const TestPicture picture = patternPicture(64, 48, 8);
    ASSERT_TRUE(writePicture(dir + "/grey.bmp", picture));
    const Window window = openWindow("grey.bmp", picture, GetParam().start);
    ASSERT_NE(window, 0u);
    expectFrameSoon(display, window, picture);
    switch (GetParam().how) {
    case Ending::Escape:
        pressKey(display, window, XK_Escape);
        expectEnd(1);
        break;
    case Ending::CloseWindow:
        closeThroughWindowManager(display, window);
        expectEnd(0);
        break;
    case Ending::Interrupt:
        // The frame is shown: the viewer and the launcher are past their start.
        ASSERT_EQ(kill(-run.pid, SIGINT), 0);
        // Wine's status for a process ended by Ctrl+C is its own: not checked.
        ASSERT_TRUE(waitViewer(&run, 20000)) << "the launcher did not end";
        expectViewerGone();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LauncherEndings, EndsWithViewer,
    ::testing::Values(WindowsEnding{"escape", Ending::Escape, Start::Direct},
                      WindowsEnding{"window_closed", Ending::CloseWindow, Start::Direct},
                      WindowsEnding{"ctrl_c", Ending::Interrupt, Start::FromCmd}),
    CaseName());

// What the case's file is made as.
enum class Made { File, Folder, Unreadable };

struct WindowsRefusal {
    const char *name;
    const char *file;
    std::vector<uint8_t> bytes;  // none: the file is not made, for Made::File
    std::string line;
    Made made;
};

void PrintTo(const WindowsRefusal &c, std::ostream *out)
{
    *out << c.name;
}

std::vector<uint8_t> headerOnly(uint16_t bitCount, uint32_t compression, size_t cut = 0)
{
    BmpFields f = bmpFields(8, 8, bitCount, 0);
    f.compression = compression;
    std::vector<uint8_t> bytes = makeBmp(f, std::vector<uint8_t>(256, 0x5a));
    bytes.resize(bytes.size() - cut);
    return bytes;
}

class Refuses : public WindowsLauncher, public ::testing::WithParamInterface<WindowsRefusal> {};

// With no console seen (standard error is a file here), the line goes to standard error and
// to a message box; once it is dismissed the launcher ends with status 2, and no viewer
// started.
TEST_P(Refuses, WithTheLineAndAMessageBox)
{
    const WindowsRefusal &c = GetParam();
    const std::string path = dir + "/" + c.file;
    if (c.made == Made::Folder) {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    } else if (!c.bytes.empty()) {
        ASSERT_TRUE(writeFile(path, c.bytes));
    }
    if (c.made == Made::Unreadable) {
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        // Wine opens what its user may: as root, everything.
        if (access(path.c_str(), R_OK) == 0)
            GTEST_SKIP() << "a mode-0000 file is readable to this user, and so to Wine";
    }
    startLauncher({c.file});
    const Window box = waitForWindow(display, noticeCaption, 60000);
    ASSERT_NE(box, 0u) << "no window titled " << noticeCaption << "; stderr " << viewerStderr(run);
    EXPECT_EQ(messageBoxText(noticeCaption), c.line);
    if (std::string(c.name) == "name_beyond_code_page") {
        ASSERT_TRUE(saveScreenshot(display, box, "refusal-windows"));
    }
    EXPECT_EQ(viewerStderr(run), c.line + "\r\n");
    EXPECT_TRUE(viewerAlive(&run)) << "ended before the box was dismissed";
    pressUntilGone(noticeCaption, XK_Return);
    ASSERT_TRUE(waitViewer(&run, 20000)) << "the launcher did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
    EXPECT_EQ(viewerStdout(run), "");
    EXPECT_EQ(launcherFolders(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    LauncherFiles, Refuses,
    ::testing::Values(
        WindowsRefusal{
            "missing", "holiday.bmp", {}, refusal(missingReason, "holiday.bmp"), Made::File},
        // The C runtime cannot open a folder, and says "Permission denied" of it.
        WindowsRefusal{
            "a_directory", "album.bmp", {}, refusal(folderReason, "album.bmp"), Made::Folder},
        WindowsRefusal{"unreadable", "private pic.bmp", pictureFile(patternPicture(8, 8, 24)),
                       refusal(unreadableReason, "private pic.bmp"), Made::Unreadable},
        WindowsRefusal{"depth_32", "alpha.bmp", headerOnly(32, 0),
                       refusal("a 32-bit BMP" + std::string(shows), "alpha.bmp"), Made::File},
        WindowsRefusal{"rle8", "scan.bmp", headerOnly(8, 1),
                       refusal("an RLE-compressed 8-bit BMP" + std::string(shows), "scan.bmp"),
                       Made::File},
        WindowsRefusal{
            "truncated_data", "half.bmp", headerOnly(24, 0, 120),
            refusal("a truncated BMP: the file ends 56 bytes before its picture does", "half.bmp"),
            Made::File},
        WindowsRefusal{"name_beyond_code_page",
                       worldName,
                       {'G', 'I', 'F', '8', '9', 'a'},
                       refusal("not a BMP file" + std::string(shows), worldName),
                       Made::File}),
    CaseName());

struct WindowsFailedStart {
    const char *name;
    bool missingViewer;  // the launcher copied alone to a folder, without ravelinth.exe
    int status;          // the launcher's
};

void PrintTo(const WindowsFailedStart &c, std::ostream *out)
{
    *out << c.name;
}

class TellsAFailedStart : public WindowsLauncher,
                          public ::testing::WithParamInterface<WindowsFailedStart> {};

// With no console seen, a viewer that cannot start, or one that ends at once with a failure and
// its reason on standard error (a batch file standing in for it), is told in a box: what went wrong
// and the viewer's own words, read back exactly.
TEST_P(TellsAFailedStart, InAMessageBox)
{
    const WindowsFailedStart &c = GetParam();
    ASSERT_TRUE(writePicture(dir + "/holiday.bmp", patternPicture(16, 8, 24)));
    std::string said;
    if (c.missingViewer) {
        const std::string copy = dir + "/ravelinth-open.exe";
        const std::string bytes = readWholeFile(RAVELINTH_LAUNCHER);
        ASSERT_TRUE(writeFile(copy, std::vector<uint8_t>(bytes.begin(), bytes.end())));
        startLauncher({"holiday.bmp"}, Start::Direct, copy);
        said = "ravelinth-open: cannot start the viewer: No such file or directory: " +
               windowsPath(dir + "/ravelinth.exe");
    } else {
        ASSERT_TRUE(writeBatch("no-gl.bat", "@echo no GL here>&2\r\n@exit 3\r\n"));
        startLauncher({"holiday.bmp"}, Start::Direct, RAVELINTH_LAUNCHER,
                      windowsPath(dir + "/no-gl.bat"));
        said = "ravelinth-open: the viewer failed (status 3):\nno GL here";
    }
    EXPECT_EQ(messageBoxText(noticeCaption), said) << "stderr: " << viewerStderr(run);
    EXPECT_TRUE(viewerAlive(&run)) << "ended before the box was dismissed";
    pressUntilGone(noticeCaption, XK_Return);
    ASSERT_TRUE(waitViewer(&run, 20000)) << "the launcher did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), c.status);
    EXPECT_EQ(launcherFolders(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(LauncherStarts, TellsAFailedStart,
                         ::testing::Values(WindowsFailedStart{"missing_viewer", true, 127},
                                           WindowsFailedStart{"viewer_fails", false, 3}),
                         CaseName());

// A viewer whose driver writes on standard error as it runs (a batch file writes a line, then
// starts it), ended by ESC with its status 1, is no failure: no box, and the launcher ends with it.
TEST_F(WindowsLauncher, ToldNothingOfAChattyViewerEndedByEscape)
{
    const TestPicture picture = patternPicture(40, 30, 24);
    ASSERT_TRUE(writePicture(dir + "/holiday.bmp", picture));
    std::string viewer = RAVELINTH_LAUNCHER;
    viewer = windowsPath(viewer.substr(0, viewer.rfind('/')) + "/ravelinth.exe");
    ASSERT_TRUE(writeBatch("chatty.bat", "@echo libEGL warning: noise>&2\r\n@\"" + viewer +
                                             "\" %*\r\n@exit %ERRORLEVEL%\r\n"));
    startLauncher({"holiday.bmp"}, Start::Direct, RAVELINTH_LAUNCHER,
                  windowsPath(dir + "/chatty.bat"));
    pressUntilGone(questionTitle, XK_n);
    const Window window = waitForWindow(display, viewerTitle, 30000);
    ASSERT_NE(window, 0u) << "no window titled " << viewerTitle << "; stderr " << viewerStderr(run);
    EXPECT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);
    pressKey(display, window, XK_Escape);
    expectEnd(1);
    EXPECT_NE(viewerStderr(run).find("libEGL warning: noise"), std::string::npos)
        << viewerStderr(run);
    EXPECT_NE(viewerStdout(run).find("Touches :"), std::string::npos) << viewerStdout(run);
}

struct WindowsStart {
    const char *name;
    Start how;
    // What the starting process's standard output must hold at the end: the probe's count of
    // console windows, or the viewer's console text.
    const char *output;
};

void PrintTo(const WindowsStart &c, std::ostream *out)
{
    *out << c.name;
}

class StartedAs : public WindowsLauncher, public ::testing::WithParamInterface<WindowsStart> {};

// However it is started, the picture of a name outside the code page is shown and ESC ends
// both with status 1. Started as Explorer starts it, no console window comes at any time;
// started from a console, the viewer's console text goes there.
TEST_P(StartedAs, ShowsThePictureWithTheConsoleItHas)
{
    const WindowsStart &c = GetParam();
    const TestPicture picture = patternPicture(83, 45, 24);
    ASSERT_TRUE(writePicture(dir + "/" + worldName, picture));
    startLauncher({worldName}, c.how);
    answerNoAndQuit(picture);
    if (HasFatalFailure())
        return;
    const std::string out =
        c.how == Start::OnTerminal ? terminalText(viewerStdout(run)) : viewerStdout(run);
    if (c.how == Start::AsExplorer) {
        EXPECT_EQ(out, c.output);
    } else {
        EXPECT_NE(out.find(c.output), std::string::npos) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LauncherStarts, StartedAs,
    ::testing::Values(WindowsStart{"as_explorer", Start::AsExplorer, "console windows: 0\n"},
                      WindowsStart{"from_cmd", Start::FromCmd, "Touches :\r\n"},
                      WindowsStart{"on_a_terminal", Start::OnTerminal, "Touches :\n"}),
    CaseName());

struct WindowsTold {
    const char *name;
    Start how;
    const char *file;  // null: none given
    std::string said;  // in the box, or on the console
};

void PrintTo(const WindowsTold &c, std::ostream *out)
{
    *out << c.name;
}

class TellsWhereSeen : public WindowsLauncher, public ::testing::WithParamInterface<WindowsTold> {};

// What the launcher must say goes where the user sees it: as Explorer starts it, into a box
// (its text read back exactly); from a console, onto it, with no box, so that the launcher
// ends with status 2 by itself.
TEST_P(TellsWhereSeen, InABoxOrOnTheConsole)
{
    const WindowsTold &c = GetParam();
    std::vector<std::string> args;
    if (c.file) {
        ASSERT_TRUE(writeFile(dir + "/" + c.file, {'G', 'I', 'F', '8', '9', 'a'}));
        args.emplace_back(c.file);
    }
    startLauncher(args, c.how);
    if (c.how == Start::AsExplorer) {
        EXPECT_EQ(messageBoxText(noticeCaption), c.said);
        pressUntilGone(noticeCaption, XK_Return);
    }
    ASSERT_TRUE(waitViewer(&run, 30000)) << "the launcher did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
    const std::string seen = c.how == Start::FromCmd      ? viewerStderr(run)
                             : c.how == Start::OnTerminal ? terminalText(viewerStdout(run))
                                                          : "";
    if (c.how != Start::AsExplorer) {
        EXPECT_NE(seen.find(c.said), std::string::npos) << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LauncherTells, TellsWhereSeen,
    ::testing::Values(
        WindowsTold{"refusal_as_explorer", Start::AsExplorer, worldName,
                    refusal("not a BMP file" + std::string(shows), worldName)},
        WindowsTold{"refusal_from_cmd", Start::FromCmd, worldName,
                    refusal("not a BMP file" + std::string(shows), worldName) + "\r\n"},
        // Wine's terminal breaks lines at its width: the reason, at once.
        WindowsTold{"refusal_on_a_terminal", Start::OnTerminal, worldName,
                    "ravelinth-open: not a BMP file"},
        WindowsTold{"usage_as_explorer", Start::AsExplorer, nullptr,
                    "usage: ravelinth-open [--] FILE [GLUT options...]\n\nDrop a BMP file onto "
                    "ravelinth-open.exe, or choose Ravelinth in a BMP file's \"Open with\" menu."},
        WindowsTold{"usage_from_cmd", Start::FromCmd, nullptr,
                    "usage: ravelinth-open [--] FILE [GLUT options...]\r\n"}),
    CaseName());

struct WindowsSeveral {
    const char *name;
    Start how;
    std::vector<std::string> others;  // the files given after first.bmp
    std::string said;                 // in the box, or on standard error
};

void PrintTo(const WindowsSeveral &c, std::ostream *out)
{
    *out << c.name;
}

class ShowsFirstOfSeveral : public WindowsLauncher,
                            public ::testing::WithParamInterface<WindowsSeveral> {};

// Several files dropped on the launcher at once: the first is shown, and the user is told that
// one picture is shown at a time, in a box before the picture where no console is seen, else on
// the console.
TEST_P(ShowsFirstOfSeveral, AndTellsOfTheOthers)
{
    const WindowsSeveral &c = GetParam();
    const TestPicture first = patternPicture(97, 53, 24);
    ASSERT_TRUE(writePicture(dir + "/first.bmp", first));
    std::vector<std::string> args = {"first.bmp"};
    for (const std::string &other : c.others) {
        ASSERT_TRUE(writePicture(dir + "/" + other, patternPicture(31, 17, 8)));
        args.push_back(other);
    }
    startLauncher(args, c.how);
    if (c.how == Start::AsExplorer) {
        EXPECT_EQ(messageBoxText(oneAtATimeCaption), c.said);
        pressUntilGone(oneAtATimeCaption, XK_Return);
    }
    answerNoAndQuit(first);
    if (HasFatalFailure())
        return;
    if (c.how == Start::FromCmd) {
        EXPECT_NE(viewerStderr(run).find(c.said + "\r\n"), std::string::npos) << viewerStderr(run);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LauncherNames, ShowsFirstOfSeveral,
    ::testing::Values(
        WindowsSeveral{"two_as_explorer",
                       Start::AsExplorer,
                       {"second.bmp"},
                       "ravelinth-open: shows one picture at a time: first.bmp, not second.bmp"},
        WindowsSeveral{"three_from_cmd",
                       Start::FromCmd,
                       {worldName, "second.bmp"},
                       "ravelinth-open: shows one picture at a time: first.bmp, not " +
                           std::string(worldName) + " and 1 more"}),
    CaseName());

// The text a terminal has shown so far, once it holds needle, waited for up to timeoutMs;
// empty where it never came.
std::string terminalShows(const ViewerRun &run, const std::string &needle, int timeoutMs)
{
    std::string text;
    if (waitUntil(timeoutMs, [&] {
            text = terminalText(viewerStdout(run));
            return text.find(needle) != std::string::npos;
        }))
        return text;
    return "";
}

// Typed at an interactive cmd without its extension, as a user types it, the launcher's name
// runs its console twin, ravelinth-open.com, which cmd waits for: the next command runs only
// once the viewer has ended, and %ERRORLEVEL% is the viewer's status (1 after ESC). The GUI
// ravelinth-open.exe would give the prompt back at once, with status 0.
TEST_F(WindowsLauncher, InteractiveCmdWaitsForTheViewer)
{
    const TestPicture picture = patternPicture(83, 45, 24);
    ASSERT_TRUE(writePicture(dir + "/" + worldName, picture));
    // cmd on a terminal (script's pty), its keyboard a FIFO the test writes lines into.
    const std::string keys = dir + "/keys";
    ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
    const int typed = open(keys.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(typed, 0);
    const std::string cmd = shellWord(RAVELINTH_UNDER_WINE) + " cmd";
    ASSERT_TRUE(startProgram(&run, server, dir,
                             {"sh", "-c", "exec script -qefc \"$1\" /dev/null <\"$0\"", keys, cmd},
                             dir));
    // Typed once the prompt is there: Wine's console drops what comes before it.
    ASSERT_NE(terminalShows(run, ">", 60000), "") << "no prompt: " << viewerStdout(run);
    std::string launcher = windowsPath(RAVELINTH_LAUNCHER);
    launcher.resize(launcher.size() - strlen(".exe"));
    const std::string lines = launcher + " \"" + windowsPath(dir + "/" + worldName) + "\"\r" +
                              "echo status %ERRORLEVEL% after the viewer\r";
    ASSERT_EQ(write(typed, lines.data(), lines.size()), ssize_t(lines.size()));

    pressUntilGone(questionTitle, XK_n);
    const Window window = waitForWindow(display, viewerTitle, 30000);
    ASSERT_NE(window, 0u) << "no window titled " << viewerTitle
                          << "; the terminal: " << terminalText(viewerStdout(run));
    EXPECT_TRUE(waitForSize(display, window, picture.width, picture.height, 10000));
    expectFrameSoon(display, window, picture);
    // The picture shown, seconds after the line was typed: the next command still waits.
    EXPECT_EQ(terminalText(viewerStdout(run)).find("status "), std::string::npos)
        << "cmd ran the next command while the viewer runs: " << terminalText(viewerStdout(run));
    pressKey(display, window, XK_Escape);
    const std::string shown = terminalShows(run, "status 1 after the viewer", 20000);
    EXPECT_NE(shown, "") << "no status 1 after the viewer's end: "
                         << terminalText(viewerStdout(run));
    // The viewer's own lines came before it, on that console.
    EXPECT_LT(shown.find("Touches :"), shown.find("status 1 after the viewer"));
    const std::string exitLine = "exit\r";
    ASSERT_EQ(write(typed, exitLine.data(), exitLine.size()), ssize_t(exitLine.size()));
    close(typed);
    ASSERT_TRUE(waitViewer(&run, 20000)) << "cmd did not end";
    expectViewerGone();
}

}  // namespace
