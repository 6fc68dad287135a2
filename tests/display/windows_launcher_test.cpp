// ravelinth-open.exe under Wine on Xvfb, with the ravelinth.exe beside it: names with spaces
// and letters beyond ASCII, each way the viewer ends, the folder gone afterwards, and a refused
// file told on standard error and in a message box.
#include "windows_session.h"

#include "bmp_writer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#ifndef RAVELINTH_LAUNCHER
#error "RAVELINTH_LAUNCHER must name ravelinth-open.exe, beside ravelinth.exe"
#endif
#ifndef RAVELINTH_WINE_PREFIX
#error "RAVELINTH_WINE_PREFIX must name the Wine prefix the tests run in"
#endif

namespace {

const char *const noticeCaption = "Ravelinth: cannot show the file";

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

    void startLauncher(const std::vector<std::string> &args)
    {
        std::vector<std::string> argv = {RAVELINTH_UNDER_WINE, RAVELINTH_LAUNCHER};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(startProgram(&run, server, dir, argv, dir));
    }

    // The launcher on file, the question answered No: while the viewer runs, one folder
    // holding image.bmp, a hard link to the picture (Wine's prefix shares this machine's
    // file system); the window showing the picture.
    Window openWindow(const std::string &file, const TestPicture &picture)
    {
        startLauncher({file});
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
        bool gone = false;
        for (int waited = 0; !gone && waited < scaledMs(10000); waited += 50) {
            gone = waitForWindow(display, viewerTitle, 0) == 0;
            if (!gone)
                pause(50);
        }
        EXPECT_TRUE(gone) << "the viewer outlived the launcher";
        EXPECT_EQ(launcherFolders(), std::vector<std::string>{}) << "a folder was left behind";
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
};

void PrintTo(const WindowsEnding &c, std::ostream *out)
{
    *out << c.name;
}

class EndsWithViewer : public WindowsLauncher,
                       public ::testing::WithParamInterface<WindowsEnding> {};

// However the viewer ends, the launcher ends with it and removes the folder. Ctrl+C reaches
// both processes, as a terminal sends it to its foreground group; the launcher stays for the
// viewer's end.
TEST_P(EndsWithViewer, EndsWithItAndRemovesTheFolder)
{
    const TestPicture picture = patternPicture(64, 48, 8);
    ASSERT_TRUE(writePicture(dir + "/grey.bmp", picture));
    const Window window = openWindow("grey.bmp", picture);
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

INSTANTIATE_TEST_SUITE_P(LauncherEndings, EndsWithViewer,
                         ::testing::Values(WindowsEnding{"escape", Ending::Escape},
                                           WindowsEnding{"window_closed", Ending::CloseWindow},
                                           WindowsEnding{"ctrl_c", Ending::Interrupt}),
                         CaseName());

struct WindowsRefusal {
    const char *name;
    const char *file;
    std::vector<uint8_t> bytes;  // none: the file is not made
    std::string line;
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
    if (!c.bytes.empty()) {
        ASSERT_TRUE(writeFile(dir + "/" + c.file, c.bytes));
    }
    startLauncher({c.file});
    const Window box = waitForWindow(display, noticeCaption, 60000);
    ASSERT_NE(box, 0u) << "no window titled " << noticeCaption << "; stderr " << viewerStderr(run);
    EXPECT_EQ(viewerStderr(run), c.line + "\r\n");
    EXPECT_TRUE(viewerAlive(&run)) << "ended before the box was dismissed";
    pressUntilGone(noticeCaption, XK_Return);
    ASSERT_TRUE(waitViewer(&run, 20000)) << "the launcher did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
    EXPECT_EQ(viewerStdout(run), "");
    EXPECT_EQ(launcherFolders(), std::vector<std::string>{});
}

const char *const shows = "; Ravelinth shows uncompressed 8- and 24-bit BMP files";

INSTANTIATE_TEST_SUITE_P(
    LauncherFiles, Refuses,
    ::testing::Values(
        WindowsRefusal{
            "missing", "holiday.bmp", {}, "ravelinth-open: holiday.bmp: No such file or directory"},
        WindowsRefusal{"depth_32", "alpha.bmp", headerOnly(32, 0),
                       "alpha.bmp: a 32-bit BMP" + std::string(shows)},
        WindowsRefusal{"rle8", "scan.bmp", headerOnly(8, 1),
                       "scan.bmp: an RLE-compressed 8-bit BMP" + std::string(shows)},
        WindowsRefusal{"truncated_data", "half.bmp", headerOnly(24, 0, 120),
                       "half.bmp: a truncated BMP: the file ends 56 bytes before its picture "
                       "does"}),
    CaseName());

}  // namespace
