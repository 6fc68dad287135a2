// The time from the answer to the whole picture, under no window manager
// and under window managers that tell the frame before the map (openbox),
// tile the window at its map (i3), or list the frame request and never
// answer it for a window not shown (fluxbox): each on an Xvfb of its own,
// the question answered with a key once the picture is read, the window's
// pixels read back until they are the picture's, exactly. Medians of the
// rounds; the command line: bench_desktops [ROUNDS].
#include "test_picture.h"
#include "x_harness.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char *const questionTitle = "Start FullScreen?";
const char *const viewerTitle = "Ravelinth (Quessart Lanvel)";

struct Desktop {
    const char *name;
    std::vector<std::string> command;  // empty: no window manager
};

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// One run: the time from the key to the exact picture, or a negative value.
double timeOneAnswer(const XServer &server, Display *display, const std::string &dir,
                     const TestPicture &picture)
{
    const int watch = watchFileRead(dir + "/image.bmp");
    ViewerRun run;
    if (watch < 0 || !startViewer(&run, server, dir))
        return -1;
    double elapsed = -1;
    const Window box = waitForWindow(display, questionTitle, 15000);
    if (box && waitForFileRead(watch, 10000)) {
        pause(100);
        const auto start = std::chrono::steady_clock::now();
        pressKey(display, box, XK_n);
        Window window = 0;
        Frame seen;
        while (millisecondsSince(start) < 10000) {
            if (!window)
                window = waitForWindow(display, viewerTitle, 0);
            if (window && grabWindow(display, window, &seen) &&
                seen.rgb == expectedFrame(seen.windowWidth, seen.windowHeight, picture).rgb) {
                elapsed = millisecondsSince(start);
                break;
            }
            pause(1);
        }
    }
    killViewer(&run, SIGKILL);
    waitViewer(&run, 5000);
    return elapsed;
}

// Windows go while they are looked at (the question closes): no failure.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    const long asked = argc > 1 ? strtol(argv[1], nullptr, 10) : 9;
    const int rounds = int(std::clamp(asked, 1L, 1000L));
    XSetErrorHandler(ignoreXError);
    const std::string config = makeTempDir();
    FILE *i3 = fopen((config + "/i3.config").c_str(), "w");
    if (!i3)
        return 1;
    fputs("font pango:DejaVu Sans 8\n", i3);
    fclose(i3);
    const std::vector<Desktop> desktops = {
        {"no window manager", {}},
        {"openbox", {"openbox", "--sm-disable"}},
        {"i3", {"i3", "-c", config + "/i3.config"}},
        {"fluxbox (never answers the frame request)", {"env", "HOME=" + config, "fluxbox"}},
    };
    const TestPicture picture = patternPicture(800, 600, 24);
    printf("Answer to the exact 800 x 600 picture, medians of %d rounds (ms):\n", rounds);
    for (const Desktop &desktop : desktops) {
        XServer server;
        const std::string dir = makeTempDir();
        if (!startXvfb(&server, dir, "1920x1080x24"))
            return 1;
        Display *display = XOpenDisplay(server.name.c_str());
        ViewerRun manager;
        if (!display || (!desktop.command.empty() &&
                         !startProgram(&manager, server, dir, desktop.command, dir)))
            return 1;
        // The window manager's start-up ended: a first run, not counted.
        pause(1500);
        writePicture(dir + "/image.bmp", picture);
        std::vector<double> times;
        int failed = 0;
        timeOneAnswer(server, display, dir, picture);
        for (int i = 0; i < rounds; ++i) {
            const double t = timeOneAnswer(server, display, dir, picture);
            if (t < 0)
                ++failed;
            else
                times.push_back(t);
        }
        std::sort(times.begin(), times.end());
        printf("  %-45s %7.1f", desktop.name, times.empty() ? -1.0 : times[times.size() / 2]);
        if (failed)
            printf("   (%d rounds without the exact picture in 10 s)", failed);
        printf("\n");
        if (viewerAlive(&manager)) {
            kill(-manager.pid, SIGTERM);
            waitViewer(&manager, 5000);
        }
        XCloseDisplay(display);
        stopServer(&server);
        removeTree(dir);
    }
    removeTree(config);
    return 0;
}
