// The session of the Windows tests: ravelinth.exe (or ravelinth-open.exe)
// under Wine as the viewer of the Linux tests' session, and what comparing it
// with the Linux viewer needs.
#ifndef RAVELINTH_WINDOWS_SESSION_H
#define RAVELINTH_WINDOWS_SESSION_H

#include "viewer_session.h"

#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#ifndef RAVELINTH_UNDER_WINE
#error "RAVELINTH_UNDER_WINE must name the script that runs a program under Wine"
#endif
#ifndef RAVELINTH_LINUX_BINARY
#error "RAVELINTH_LINUX_BINARY must name the Linux viewer to compare the console with"
#endif

// Asks RandR for the screen's configuration (randr_query.cpp).
void queryRandrScreen(Display *display);

// What freeglut on Windows calls its game-mode window.
const char *const gameModeTitle = "FREEGLUT";
const int screenWidth = 1280;
const int screenHeight = 1024;

// For fixtures of their own on the harness (the installer's): windows come
// and go under our feet, and a request on one that just went is no failure.
inline int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

inline bool commandExists(const char *name)
{
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;  // NOLINT(cert-env33-c): a fixed name of ours
}

inline void stopWine()
{
    // Ends the prefix's wineserver and every program it still runs.
    const std::string command = std::string(RAVELINTH_UNDER_WINE) + " --stop";
    EXPECT_EQ(system(command.c_str()), 0);  // NOLINT(cert-env33-c): our own script
}

// Console text as lines without their ends, and how the lines ended.
struct Console {
    std::vector<std::string> lines;
    int crlf = 0;
    int lf = 0;
};

inline Console splitConsole(const std::string &text)
{
    Console c;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            ++c.crlf;
        } else {
            ++c.lf;
        }
        c.lines.push_back(line);
    }
    return c;
}

// How Wine names a file of this machine: on drive Z:, the root.
inline std::string windowsPath(std::string path)
{
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

// The session of the Linux tests, with ravelinth.exe under Wine as the viewer.
class WindowsViewer : public ViewerSession {
protected:
    static void SetUpTestSuite() { startWineSession(Server::Xvfb); }

    static void startWineSession(Server kind)
    {
        wineStarted = false;
        if (!commandExists("wine") || !commandExists("wineserver")) {
            skipReason = "Wine is not installed (scripts/setup.sh test installs wine64)";
            return;
        }
        if (kind == Server::Xvfb && !commandExists("Xvfb")) {
            skipReason = "Xvfb is not installed (scripts/setup.sh test installs xvfb)";
            return;
        }
        setenv("RAVELINTH_VIEWER_WRAPPER", RAVELINTH_UNDER_WINE, 1);
        // A wineserver that runs without this display (the unit tests', a
        // boot's, the other suite's) would make programs that open windows
        // exit at once.
        stopWine();
        wineStarted = true;
        startSession(kind);
    }

    static void TearDownTestSuite()
    {
        if (wineStarted)
            stopWine();
        stopSession();
    }

    // Sends key to the window with the title (a message box) until it goes,
    // 60 s at most for it to come: the first start in a fresh prefix takes
    // a few seconds. A box takes keys once Wine has given it the focus; a
    // key sent before that is lost.
    void pressUntilGone(const char *title, unsigned long key)
    {
        const Window box = waitForWindow(display, title, 60000);
        ASSERT_NE(box, 0u) << "no window titled " << title << "; stderr: " << viewerStderr(run);
        for (int tries = 0; tries < 20; ++tries) {
            pressKey(display, box, key);
            if (waitUntil(500, [&] { return waitForWindow(display, title, 0) == 0; }))
                return;
        }
        FAIL() << "the window titled " << title << " did not take the key";
    }

    // Starts ravelinth.exe in the test's folder and answers the question
    // with a key.
    void startAndAnswer(unsigned long key)
    {
        ASSERT_TRUE(startViewer(&run, server, dir));
        pressUntilGone(questionTitle, key);
    }

    // ESC: exit status 1, the Linux viewer's console text with Windows line
    // ends, and on standard error nothing but what freeglut printed.
    void quitLikeLinux(Window window, const std::string &linuxText,
                       const std::string &freeglutErrors = "")
    {
        pressKey(display, window, XK_Escape);
        ASSERT_TRUE(waitViewer(&run, 15000)) << "the viewer did not end on ESC";
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), 1);
        const Console windows = splitConsole(viewerStdout(run));
        EXPECT_EQ(windows.lf, 0) << "a line ended without CR: " << viewerStdout(run);
        EXPECT_EQ(windows.crlf, int(windows.lines.size()));
        EXPECT_EQ(windows.lines, splitConsole(linuxText).lines);
        EXPECT_EQ(viewerStderr(run), freeglutErrors);
    }

    // The Linux viewer in the same folder on the same server, answered No
    // and ended with ESC: its console text, checked as the Linux tests do.
    std::string linuxConsole(bool loadFailed)
    {
        const std::string out = dir + "/linux-stdout.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || chdir(dir.c_str()) != 0)
                _exit(126);
            dup2(fd, 1);
            setenv("DISPLAY", server.name.c_str(), 1);
            execl(RAVELINTH_LINUX_BINARY, RAVELINTH_LINUX_BINARY, static_cast<char *>(nullptr));
            _exit(127);
        }
        ViewerRun native;
        native.pid = pid;
        native.dir = dir;
        const Window box = waitForWindow(display, questionTitle, 15000);
        EXPECT_NE(box, 0u);
        pressKey(display, box, XK_n);
        const Window window = waitForWindow(display, viewerTitle, 15000);
        EXPECT_NE(window, 0u);
        pressKey(display, window, XK_Escape);
        if (!waitViewer(&native, 10000)) {
            killViewer(&native, SIGKILL);
            waitViewer(&native, 5000);
            ADD_FAILURE() << "the Linux viewer did not end on ESC";
        }
        std::string text = readWholeFile(out);
        expectConsole(text, loadFailed);
        return text;
    }

    // Whether this suite's start ended any wineserver, which its end does again.
    inline static bool wineStarted = false;
};

#endif
