/*
 * Starts X servers and programs, drives their windows with synthetic input and reads back what
 * they show, by polling rather than by waiting for X events. A start function fills an XServer or
 * ViewerRun with a process made by spawn, and the matching stop or wait function reaps it and sets
 * its pid to -1, which marks the record as finished. The window waits pass through waitUntil,
 * which looks at least once and stretches its time by RAVELINTH_TIMEOUT_SCALE; waitForVideoMode
 * keeps to the plain clock instead. Window calls rely on an X error handler that returns, since a
 * window can go between two requests.
 */
#include "x_harness.h"

#include "bmp_writer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/xf86vmode.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <utility>

#ifndef RAVELINTH_BINARY
#error "RAVELINTH_BINARY must name the viewer under test"
#endif

// A factor counts only from 2 to 100; unset, unreadable or outside that range, the time is
// returned as it is. With 5, a wait of 15000 becomes 75000.
int scaledMs(int ms)
{
    const char *scale = getenv("RAVELINTH_TIMEOUT_SCALE");
    const long factor = scale ? strtol(scale, nullptr, 10) : 1;
    return factor > 1 && factor <= 100 ? ms * int(factor) : ms;
}

void pause(int ms)
{
    // 1500 becomes 1 second and 500000000 nanoseconds, as the nanosecond part has to stay below a
    // full second. A signal can end the sleep early, which the polling loops around it put up
    // with.
    struct timespec t = {ms / 1000, long(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

bool waitUntil(int timeoutMs, const std::function<bool()> &done)
{
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(timeoutMs));
    // The condition is tried before the clock, so a timeout of 0 looks once, and a condition that
    // comes true during the last pause is still seen.
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pause(20);
    }
}

std::string readWholeFile(const std::string &path)
{
    const std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string makeTempDir()
{
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ravelinth-test-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp writes the chosen name over the Xs, so it needs a writable buffer with its own
    // terminating zero. Failure gives an empty string, which removeTree ignores.
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

void removeTree(const std::string &dir)
{
    if (dir.empty())
        return;
    // FTW_DEPTH hands over a folder's contents before the folder, which remove can delete only
    // when empty; FTW_PHYS has a symbolic link removed itself and its target left alone. The walk
    // stops at the first entry that cannot be removed.
    nftw(
        dir.c_str(),
        [](const char *path, const struct stat *, int, struct FTW *) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

namespace {

// Forks and execs argv with the given output files; the child's stdin is
// /dev/null. extraFd, when >= 0, is kept open in the child as fd 3.
pid_t spawn(const std::vector<std::string> &argv, const std::string &dir, const char *display,
            const std::string &out, const std::string &err, int extraFd)
{
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child leaves through _exit so that it neither flushes the test program's copied stdio
    // buffers nor runs its exit handlers. 126 means the set-up failed, 127 that the program could
    // not be run; the parent sees them only when it waits.
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        _exit(126);
    if (display)
        setenv("DISPLAY", display, 1);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0)
        _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    // Descriptors 0 to 2 are already in place, so if one of the files opened above happened to get
    // number 3, it can be replaced here.
    if (extraFd >= 0) {
        dup2(extraFd, 3);
    }
    // Our own process group, so that a stray terminal signal meant for the
    // test runner does not reach it and nothing else is hit when we stop it;
    // and ended with the test, should the test die before it stops us.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execvp(args[0], args.data());
    _exit(127);
}

// Stretched as waitUntil stretches; a timeoutMs of 0 looks once.
bool waitPid(pid_t pid, int *status, int timeoutMs)
{
    bool lost = false;
    return waitUntil(timeoutMs,
                     [&] {
                         // A negative result means there is no such child to wait for; polling
                         // ends at once then, and lost turns the answer into false.
                         const pid_t r = waitpid(pid, status, WNOHANG);
                         lost = r < 0;
                         return r == pid || lost;
                     }) &&
           !lost;
}

// Reads the display number the server writes to the pipe once it is ready.
bool startServer(XServer *server, const std::vector<std::string> &argv, const std::string &workDir)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    server->log = workDir + "/server.log";
    server->pid = spawn(argv, "", nullptr, server->log, server->log + ".err", fds[1]);
    // The test program must not keep a write end: if the server dies before writing, read then
    // sees the end of the pipe at once instead of sitting out the timeout.
    close(fds[1]);
    std::string number;
    char c;
    // Reads byte by byte up to the newline, so a 7 and a newline give the name :7. The 20 seconds
    // are allowed for each byte and are not stretched; a timeout, an error or a closed pipe ends
    // the loop.
    for (;;) {
        struct timeval tv = {20, 0};
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fds[0], &set);
        if (select(fds[0] + 1, &set, nullptr, nullptr, &tv) <= 0 || read(fds[0], &c, 1) != 1)
            break;
        if (c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        stopServer(server);
        return false;
    }
    server->name = ":" + number;
    return true;
}

}  // namespace

bool startXvfb(XServer *server, const std::string &workDir, const char *screen,
               const std::vector<std::string> &extra)
{
    // The 3 after -displayfd is the descriptor spawn sets up for the pipe. -noreset keeps the
    // server from starting afresh when its last client leaves, and XTEST is what the key and
    // pointer functions send through.
    std::vector<std::string> argv = {"Xvfb",     "-displayfd", "3",         "-screen",
                                     "0",        screen,       "-nolisten", "tcp",
                                     "-noreset", "+extension", "XTEST"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return startServer(server, argv, workDir);
}

bool startXorg(XServer *server, const std::string &workDir, const std::string &config, int depth)
{
    std::vector<std::string> argv = {
        "Xorg",        "-displayfd",          "3",          "-config", config,
        "-logfile",    workDir + "/Xorg.log", "-nolisten",  "tcp",     "-noreset",
        "-novtswitch", "-sharevts",           "+extension", "XTEST"};
    // A depth of 0 leaves the option off, so the configuration file decides.
    if (depth > 0)
        argv.insert(argv.end(), {"-depth", std::to_string(depth)});
    return startServer(server, argv, workDir);
}

// On success the caller owns the returned connection and closes it. weston is not stopped here on
// failure either, so the caller stops it through its record. xwayland gets a name but no pid, and
// must come in without a name, since one already there would end the first wait at once.
Display *startXWayland(const XServer &server, const std::string &dir, const std::string &shell,
                       ViewerRun *weston, XServer *xwayland, std::string *why)
{
    const std::string log = dir + "/weston.log";
    const std::string socket = "wayland-ravelinth-" + std::to_string(getpid());
    std::vector<std::string> argv = {"weston",       "--backend=x11-backend.so",
                                     "--xwayland",   "--socket=" + socket,
                                     "--width=1024", "--height=768",
                                     "--log=" + log};
    if (!shell.empty())
        argv.push_back("--shell=" + shell);
    if (!startProgram(weston, server, dir, argv, dir)) {
        *why = "weston did not start";
        return nullptr;
    }
    // weston names the XWayland display it listens on in its log.
    const char *const mark = "xserver listening on display ";
    waitUntil(15000, [&] {
        const std::string text = readWholeFile(log);
        const size_t at = text.find(mark);
        // Taken only once the newline is there, so a half-written line cannot give a cut-off name.
        // The text between the mark and the newline, such as :1, becomes the name.
        const size_t end = at == std::string::npos ? at : text.find('\n', at);
        if (end != std::string::npos)
            xwayland->name = text.substr(at + strlen(mark), end - at - strlen(mark));
        return !xwayland->name.empty();
    });
    if (xwayland->name.empty()) {
        *why = "weston started no XWayland; see " + log;
        return nullptr;
    }
    // XWayland starts with its first client.
    Display *display = nullptr;
    waitUntil(15000, [&] {
        display = XOpenDisplay(xwayland->name.c_str());
        return display != nullptr;
    });
    if (!display) {
        *why = "cannot open XWayland's display " + xwayland->name;
        return nullptr;
    }
    // weston's window manager connects only after XWayland has started for
    // this first client: a window mapped before it has taken the root is
    // never managed (it stays the size it asked for, under weston's own
    // surface). Its check window on the root says it has.
    const bool managed = waitUntil(15000, [&] {
        return rootPropertyCount(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1) == 1;
    });
    if (!managed) {
        *why = "weston's window manager did not take XWayland's display; see " + log;
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

void stopServer(XServer *server)
{
    // A pid of 0 or less means not started or already stopped, and must not reach kill, where it
    // would address a whole group or more.
    if (server->pid <= 0)
        return;
    int status;
    kill(server->pid, SIGTERM);
    if (!waitPid(server->pid, &status, 10000)) {
        kill(server->pid, SIGKILL);
        waitPid(server->pid, &status, 5000);
    }
    server->pid = -1;
}

bool startViewer(ViewerRun *run, const XServer &server, const std::string &dir,
                 const std::vector<std::string> &args, const char *displayVariable)
{
    std::vector<std::string> argv;
    const char *wrapper = getenv("RAVELINTH_VIEWER_WRAPPER");
    // The wrapper is passed as a single argument and not split at spaces, so it names one program,
    // which is given the viewer's path as its first argument.
    if (wrapper && *wrapper)
        argv.push_back(wrapper);
    argv.push_back(RAVELINTH_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    run->dir = dir;
    run->status = -1;
    run->pid = spawn(argv, dir, displayVariable ? displayVariable : server.name.c_str(),
                     dir + "/stdout.txt", dir + "/stderr.txt", -1);
    // True says only that the fork worked. A program that could not be run shows later as exit
    // status 127, once waitViewer has collected it.
    return run->pid > 0;
}

bool startProgram(ViewerRun *run, const XServer &server, const std::string &cwd,
                  const std::vector<std::string> &argv, const std::string &outDir,
                  const char *displayVariable)
{
    // Unlike startViewer, this keeps the working folder and the output folder apart and applies no
    // wrapper. Programs sharing an outDir overwrite each other's stdout.txt and stderr.txt.
    run->dir = outDir;
    run->status = -1;
    run->pid = spawn(argv, cwd, displayVariable ? displayVariable : server.name.c_str(),
                     outDir + "/stdout.txt", outDir + "/stderr.txt", -1);
    return run->pid > 0;
}

bool waitViewer(ViewerRun *run, int timeoutMs)
{
    // A run never started or already waited for counts as ended, and its status is left as it was.
    if (run->pid <= 0)
        return true;
    if (!waitPid(run->pid, &run->status, timeoutMs > 0 ? timeoutMs : 0))
        return false;
    // Forgotten once reaped, because the system may give the number to another process and a later
    // kill would hit that one.
    run->pid = -1;
    return true;
}

void stopStarted(ViewerRun *run, bool group)
{
    if (!viewerAlive(run))
        return;
    // spawn made the child the leader of its own group, so minus its pid addresses it together
    // with the children that stayed in that group.
    kill(group ? -run->pid : run->pid, SIGTERM);
    if (!waitViewer(run, 5000)) {
        kill(group ? -run->pid : run->pid, SIGKILL);
        waitViewer(run, 5000);
    }
}

bool viewerAlive(ViewerRun *run)
{
    // Asking also reaps: a viewer found to have ended gets its status stored and its pid cleared
    // in the same call.
    return !waitViewer(run, 0);
}

void killViewer(ViewerRun *run, int signal)
{
    if (run->pid > 0)
        kill(run->pid, signal);
}

std::string viewerStdout(const ViewerRun &run)
{
    return readWholeFile(run.dir + "/stdout.txt");
}

std::string viewerStderr(const ViewerRun &run)
{
    return readWholeFile(run.dir + "/stderr.txt");
}

std::string windowName(Display *display, Window window)
{
    char *name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name)
        result = name;
    if (name)
        XFree(name);
    return result;
}

namespace {

bool isViewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    // Viewable means that the window and its ancestors are mapped; a window that has gone fails
    // the query and counts as not viewable.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

template <typename Match>
Window waitForTopLevel(Display *display, int timeoutMs, Match match)
{
    Window found = 0;
    waitUntil(timeoutMs, [&] {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            // XQueryTree lists children from bottom to top, so counting down tries the topmost
            // first, and the first match ends the search.
            for (unsigned i = count; i-- > 0 && !found;)
                if (isViewable(display, children[i]) && match(children[i]))
                    found = children[i];
            if (children)
                XFree(children);
        }
        return found != 0;
    });
    return found;
}

// The window of that name among window and its descendants, depth levels
// down: under a window manager, the client inside its frame.
Window namedWithin(Display *display, Window window, const char *title, int depth)
{
    std::vector<std::pair<Window, int>> pending = {{window, depth}};
    while (!pending.empty()) {
        const auto [candidate, levels] = pending.back();
        pending.pop_back();
        if (windowName(display, candidate) == title)
            return candidate;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        // At level 0 a window is compared but its children are not fetched, so a depth of 3
        // reaches great-grandchildren. The last child pushed is taken first, so higher windows go
        // before lower ones, each followed by its descendants.
        if (levels > 0 && XQueryTree(display, candidate, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i)
                pending.push_back({children[i], levels - 1});
        }
        if (children)
            XFree(children);
    }
    return 0;
}

}  // namespace

Window waitForWindow(Display *display, const char *title, int timeoutMs, Window except)
{
    // Three levels reach the client in every frame the display tests meet.
    Window found = 0;
    waitForTopLevel(display, timeoutMs, [&](Window w) {
        // found is the client, which may lie inside the top-level frame that waitForTopLevel
        // returns; that is why the result of the call itself is dropped.
        found = namedWithin(display, w, title, 3);
        return found != 0 && found != except;
    });
    // After a timeout found can still hold except, which must not be returned.
    return found != except ? found : 0;
}

Window waitForOtherWindow(Display *display, Window except, int timeoutMs)
{
    // Compares top-level windows only, so except has to be a top-level one: a client inside a
    // frame would not match its frame.
    return waitForTopLevel(display, timeoutMs, [&](Window w) { return w != except; });
}

Window waitForMatchingWindow(Display *display, int timeoutMs,
                             const std::function<bool(Window)> &match)
{
    return waitForTopLevel(display, timeoutMs, match);
}

bool currentVideoMode(Display *display, int *width, int *height)
{
    int dotClock = 0;
    XF86VidModeModeLine line{};
    if (!XF86VidModeGetModeLine(display, DefaultScreen(display), &dotClock, &line))
        return false;
    if (line.privsize && line.c_private)
        XFree(line.c_private);
    *width = line.hdisplay;
    *height = line.vdisplay;
    return true;
}

// timeoutMs is used as given, unlike in the waits built on waitUntil; a caller that wants it
// stretched passes it through scaledMs.
bool waitForVideoMode(Display *display, int width, int height, int timeoutMs)
{
    // A deadline on the clock, not a count of pauses: "back within a second"
    // must not stretch by the time the polls themselves take.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int w = 0, h = 0;
        if (currentVideoMode(display, &w, &h) && w == width && h == height)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pause(10);
    }
}

bool switchToVideoMode(Display *display, int width, int height)
{
    int count = 0;
    XF86VidModeModeInfo **modes = nullptr;
    if (!XF86VidModeGetAllModeLines(display, DefaultScreen(display), &count, &modes))
        return false;
    bool switched = false;
    for (int i = 0; i < count && !switched; ++i)
        if (modes[i]->hdisplay == width && modes[i]->vdisplay == height)
            switched = XF86VidModeSwitchToMode(display, DefaultScreen(display), modes[i]);
    XFree(modes);
    // Xlib queues requests; the sync sends the switch and returns once the server has handled it.
    XSync(display, False);
    return switched;
}

bool waitForSteadySize(Display *display, Window window, int *width, int *height)
{
    // Steady for half a second on the clock, from when the size last changed.
    int x, y, lastWidth = -1, lastHeight = -1;
    bool gone = false;
    auto since = std::chrono::steady_clock::now();
    const bool steady = waitUntil(10000, [&] {
        // A closed window ends the wait at once, and gone then turns the result into false.
        gone = !windowGeometry(display, window, &x, &y, width, height);
        if (gone)
            return true;
        const auto now = std::chrono::steady_clock::now();
        // The first look differs from the -1 values and so starts the half second. A size that
        // last changes after 300 ms is accepted at about 800 ms.
        if (*width != lastWidth || *height != lastHeight)
            since = now;
        lastWidth = *width;
        lastHeight = *height;
        return now - since >= std::chrono::milliseconds(500);
    });
    return steady && !gone;
}

bool windowGeometry(Display *display, Window window, int *x, int *y, int *width, int *height)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    Window child;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame; translating the window's own origin gives its place on the screen.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child);
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool waitForSize(Display *display, Window window, int width, int height, int timeoutMs)
{
    return waitUntil(timeoutMs, [&] {
        int x, y, w, h;
        return windowGeometry(display, window, &x, &y, &w, &h) && w == width && h == height;
    });
}

namespace {

// One channel of a visual's pixel, scaled to 8 bits.
uint32_t channel(unsigned long pixel, unsigned long mask)
{
    // The loop below needs at least one set bit to stop at.
    if (!mask)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    // Adding half of max rounds to the nearest value. With the mask 0xF800 the shift is 11 and max
    // is 31, so a value of 16 gives (4080 + 15) / 31 = 132; with eight bits the value comes back
    // unchanged.
    return uint32_t((value * 255 + max / 2) / max);
}

}  // namespace

bool grabWindow(Display *display, Window window, Frame *frame)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    // X refuses to read a window's pixels beyond the screen's edge.
    int x, y, w, h;
    if (!windowGeometry(display, window, &x, &y, &w, &h))
        return false;
    XWindowAttributes root;
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    frame->windowWidth = attributes.width;
    frame->windowHeight = attributes.height;
    // On a root 1024 wide, a 300-wide window at x 900 is read for 124 columns, while windowWidth
    // keeps the 300.
    frame->width = std::min(attributes.width, root.width - x);
    frame->height = std::min(attributes.height, root.height - y);
    // The read starts at the window's own corner, so a window that begins off the left or top edge
    // is refused, not cut.
    if (x < 0 || y < 0 || frame->width <= 0 || frame->height <= 0)
        return false;
    XImage *picture = XGetImage(display, window, 0, 0, unsigned(frame->width),
                                unsigned(frame->height), AllPlanes, ZPixmap);
    if (!picture)
        return false;
    const Visual *visual = attributes.visual;
    frame->rgb.resize(size_t(frame->width) * size_t(frame->height));
    // XImage counts rows from the top, so row 0 of a Frame is the top row, the reverse of a
    // TestPicture.
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            const unsigned long p = XGetPixel(picture, x, y);
            frame->rgb[size_t(y) * size_t(frame->width) + size_t(x)] =
                channel(p, visual->red_mask) << 16 | channel(p, visual->green_mask) << 8 |
                channel(p, visual->blue_mask);
        }
    XDestroyImage(picture);
    return true;
}

bool waitForFrame(Display *display, Window window, int timeoutMs,
                  const std::function<bool(const Frame &)> &accept, Frame *frame)
{
    return waitUntil(timeoutMs, [&] {
        // A failed grab is tried again until the time is up. After a timeout frame holds the last
        // one grabbed, if there was one, so the caller can report what was shown.
        Frame seen;
        if (!grabWindow(display, window, &seen))
            return false;
        *frame = std::move(seen);
        return accept(*frame);
    });
}

bool waitForDrawing(Display *display, Window window, int timeoutMs)
{
    Frame frame;
    return waitForFrame(
        display, window, timeoutMs,
        [](const Frame &f) {
            // A black window is taken for one not yet drawn, so a picture that is black throughout
            // times out here.
            return std::any_of(f.rgb.begin(), f.rgb.end(), [](uint32_t c) { return c != 0; });
        },
        &frame);
}

void closeThroughWindowManager(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, so the
    // close works with no window manager present.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

void pressKey(Display *display, Window window, unsigned long keysym)
{
    keyEvent(display, window, keysym, true);
    keyEvent(display, window, keysym, false);
}

bool saveScreenshot(Display *display, Window window, const char *name)
{
    const char *folder = getenv("RAVELINTH_SCREENSHOTS");
    // With no folder set, nothing is saved and that counts as success; false means a failed grab
    // or write.
    if (!folder || !*folder)
        return true;
    Frame frame;
    return grabWindow(display, window, &frame) &&
           writePpm(std::string(folder) + "/" + name + ".ppm", frame);
}

bool writePpm(const std::string &path, const Frame &frame)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
    for (uint32_t c : frame.rgb) {
        const unsigned char rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        fwrite(rgb, 1, 3, file);
    }
    // fclose writes out what is still buffered, so a full disk may show only here.
    return fclose(file) == 0;
}

void keyEvent(Display *display, Window window, unsigned long keysym, bool down)
{
    // XTest types into whichever window has the focus, so window is given it first, and has to be
    // viewable for that. The keysym only picks the key: no Shift is pressed for it.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down, 0);
    XSync(display, False);
}

void movePointer(Display *display, Window window, int x, int y)
{
    int rootX, rootY;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    // XTest wants root coordinates; -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
    XSync(display, False);
}

// No pause after the events: the server delivers them in order, each with
// the pointer's place, so a press reaches its window after the motion.
void pressButton(Display *display, bool down)
{
    XTestFakeButtonEvent(display, 1, down, 0);
    XSync(display, False);
}

void clickAt(Display *display, Window window, int x, int y)
{
    movePointer(display, window, x, y);
    pressButton(display, true);
    pressButton(display, false);
}

bool setServerDpi(const XServer &server, const std::string &dir, const char *xrdbPath, int dpi)
{
    const std::string resources = dir + "/dpi.xresources";
    const std::string line = "Xft.dpi: " + std::to_string(dpi) + "\n";
    if (!writeFile(resources, std::vector<uint8_t>(line.begin(), line.end())))
        return false;
    ViewerRun xrdb;
    // -nocpp spares xrdb the C preprocessor, and -merge keeps the resources already set. A client
    // gets its copy of them when it connects, so this belongs before the start of the program that
    // is to see the value.
    if (!startProgram(&xrdb, server, dir, {xrdbPath, "-nocpp", "-merge", resources}, dir))
        return false;
    return waitViewer(&xrdb, 10000) && WIFEXITED(xrdb.status) && WEXITSTATUS(xrdb.status) == 0;
}

// Call this before the reader is started: inotify reports only closes that happen after the watch
// is added, and the file must already exist. The descriptor passes to waitForFileRead, which
// closes it.
int watchFileRead(const std::string &path)
{
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, path.c_str(), IN_CLOSE_NOWRITE) < 0) {
        close(watch);
        return -1;
    }
    return watch;
}

bool waitForFileRead(int watch, int timeoutMs)
{
    if (watch < 0)
        return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(timeoutMs));
    bool closed = false;
    // The time left is worked out anew on each turn. A timeoutMs of 0 returns false without
    // looking, unlike in waitUntil.
    while (!closed) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {watch, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) <= 0)
            break;
        // Only IN_CLOSE_NOWRITE is watched: any event is the close.
        alignas(inotify_event) char events[4096];
        closed = read(watch, events, sizeof events) > 0;
    }
    // Closed on success and on timeout alike, so a watch serves for one wait.
    close(watch);
    return closed;
}

// max counts 32-bit units and caps what is fetched. A property that is missing or of another type
// gives 0 items.
unsigned long rootPropertyCount(Display *display, const char *name, Atom type, long max)
{
    Atom actual;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0,
                       max, False, type, &actual, &format, &count, &after, &data);
    if (data)
        XFree(data);
    return count;
}
