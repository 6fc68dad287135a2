// Both of our windows say whose they are, as docks and window managers read
// it: class, UTF-8 title, process and machine, the icon at the sizes the
// build renders (pixel for pixel), and size hints that follow the fit; all
// of it set before the window is first mapped, as the X server's RECORD
// extension sees the viewer's requests.
#include "special_files.h"
#include "viewer_session.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<unsigned long> cardinalProperty(Display *display, Window window, const char *name)
{
    std::vector<unsigned long> values;
    long offset = 0;
    for (;;) {
        Atom actual;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), offset, 65536,
                               False, XA_CARDINAL, &actual, &format, &count, &after,
                               &data) != Success)
            break;
        if (data && format == 32) {
            // Xlib hands 32-bit items out as longs, sign-extended.
            const long *items = reinterpret_cast<long *>(data);
            for (unsigned long i = 0; i < count; ++i)
                values.push_back(uint32_t(items[i]));
        }
        if (data)
            XFree(data);
        if (after == 0 || count == 0)
            break;
        offset += long(count);
    }
    return values;
}

std::string utf8Property(Display *display, Window window, const char *name)
{
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &actual, &format, &count,
                           &after, &data) == Success &&
        data)
        value.assign(reinterpret_cast<char *>(data), count);
    if (data)
        XFree(data);
    return value;
}

// The rendered icon of that size, as _NET_WM_ICON lays it out: width,
// height, then ARGB pixels.
std::vector<unsigned long> renderedIcon(int size)
{
    const std::string path = std::string(RAVELINTH_ICON_DIR "/") + std::to_string(size) + "x" +
                             std::to_string(size) + "/ravelinth.png";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::vector<unsigned long> icon;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return icon;
    }
    png.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> argb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, argb.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << path;
        return icon;
    }
    icon = {png.width, png.height};
    for (size_t i = 0; i + 3 < argb.size(); i += 4)
        icon.push_back((unsigned long)argb[i] << 24 | (unsigned long)argb[i + 1] << 16 |
                       (unsigned long)argb[i + 2] << 8 | argb[i + 3]);
    return icon;
}

// Every property of a window of ours, title its name and pid its process.
void expectIdentity(Display *display, Window window, const char *title, pid_t pid)
{
    // Set before the window is mapped, but waited for all the same: the
    // last property set, the icon, there.
    EXPECT_TRUE(waitUntil(5000,
                          [&] {
                              return !cardinalProperty(display, window, "_NET_WM_ICON").empty() &&
                                     windowName(display, window) == title;
                          }))
        << "no icon, or the title is \"" << windowName(display, window) << "\"";
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(display, window, &hint)) << "no WM_CLASS";
    EXPECT_STREQ(hint.res_name, "ravelinth");
    EXPECT_STREQ(hint.res_class, "Ravelinth");
    XFree(hint.res_name);
    XFree(hint.res_class);

    EXPECT_EQ(windowName(display, window), title);
    EXPECT_EQ(utf8Property(display, window, "_NET_WM_NAME"), title);

    EXPECT_EQ(cardinalProperty(display, window, "_NET_WM_PID"),
              std::vector<unsigned long>{(unsigned long)pid});
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    XTextProperty machine{};
    ASSERT_TRUE(XGetWMClientMachine(display, window, &machine)) << "no WM_CLIENT_MACHINE";
    EXPECT_EQ(std::string(reinterpret_cast<char *>(machine.value), machine.nitems), host);
    XFree(machine.value);

    std::vector<unsigned long> expected;
    for (int size : {16, 32, 48}) {
        const std::vector<unsigned long> icon = renderedIcon(size);
        expected.insert(expected.end(), icon.begin(), icon.end());
    }
    const std::vector<unsigned long> icon = cardinalProperty(display, window, "_NET_WM_ICON");
    // The sizes first, so that a mismatch says which part differs.
    std::vector<std::string> sizes;
    for (size_t at = 0; at + 1 < icon.size(); at += 2 + icon[at] * icon[at + 1])
        sizes.push_back(std::to_string(icon[at]) + "x" + std::to_string(icon[at + 1]));
    EXPECT_EQ(sizes, (std::vector<std::string>{"16x16", "32x32", "48x48"}));
    size_t differs = 0;
    while (differs < icon.size() && differs < expected.size() && icon[differs] == expected[differs])
        ++differs;
    EXPECT_TRUE(icon == expected) << "the icon's pixels differ from the rendered PNGs, first at "
                                  << differs << " of " << icon.size() << ": " << std::hex
                                  << (differs < icon.size() ? icon[differs] : 0) << " for "
                                  << (differs < expected.size() ? expected[differs] : 0);
}

enum class Kind { Question, Window, WindowAfterFailedLoad };

struct IdentityCase {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through GetParam(), which cppcheck cannot follow
    Kind kind;
};

void PrintTo(const IdentityCase &c, std::ostream *out)
{
    *out << c.name;
}

class IdentityOnXvfb : public XvfbSession, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityOnXvfb, EveryPropertyPresent)
{
    const Kind kind = GetParam().kind;
    if (kind != Kind::WindowAfterFailedLoad) {
        ASSERT_TRUE(writePicture(dir + "/image.bmp", patternPicture(213, 117, 24)));
    }
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    if (kind == Kind::Question) {
        expectIdentity(display, box, questionTitle, run.pid);
        answerQuestion(display, box, Answer::KeyN);
        const Window window = waitForWindow(display, viewerTitle, 15000);
        ASSERT_NE(window, 0u);
        quitWithEscape(window, false);
        return;
    }
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_NE(window, 0u);
    const bool loads = kind == Kind::Window;
    if (loads) {
        ASSERT_TRUE(waitForSize(display, window, 213, 117, 10000));
    } else {
        pause(500);  // shows that the failed load changes none of it
    }
    expectIdentity(display, window, viewerTitle, run.pid);

    // The hints give the size the window was fitted to, not GLUT's first.
    XSizeHints hints{};
    long supplied = 0;
    EXPECT_TRUE(waitUntil(5000,
                          [&] {
                              return XGetWMNormalHints(display, window, &hints, &supplied) &&
                                     hints.width == (loads ? 213 : 350) &&
                                     hints.height == (loads ? 117 : 350);
                          }))
        << "the hints give " << hints.width << " x " << hints.height;
    quitWithEscape(window, !loads);
}

INSTANTIATE_TEST_SUITE_P(Windows, IdentityOnXvfb,
                         ::testing::Values(IdentityCase{"question", Kind::Question},
                                           IdentityCase{"picture_window", Kind::Window},
                                           IdentityCase{"window_after_failed_load",
                                                        Kind::WindowAfterFailedLoad}),
                         CaseName());

// The window-making requests of every client that connects after the log
// starts, in the order the server takes them, as RECORD reports them: what
// a window manager or dock can have seen at a window's map, whatever the
// client does after it.
struct Request {
    uint8_t opcode;  // X_CreateWindow, X_ChangeProperty or X_MapWindow
    Window window;
    Atom property;      // ChangeProperty's
    int width, height;  // CreateWindow's
};

struct RequestLog {
    Display *control = nullptr;
    Display *data = nullptr;
    XRecordContext context = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<Request> requests;
};

uint32_t card32(const unsigned char *bytes)
{
    uint32_t value;
    memcpy(&value, bytes, sizeof value);
    return value;
}

uint16_t card16(const unsigned char *bytes)
{
    uint16_t value;
    memcpy(&value, bytes, sizeof value);
    return value;
}

void noteRequest(XPointer arg, XRecordInterceptData *data)
{
    RequestLog *log = reinterpret_cast<RequestLog *>(arg);
    if (data->category == XRecordFromClient && data->data_len > 0) {
        const unsigned char *r = data->data;
        // A big request carries its length in 4 more bytes after the header.
        const unsigned char *body = card16(r + 2) == 0 ? r + 4 : r;
        const size_t bytes = size_t(data->data_len) * 4;
        Request request{r[0], 0, 0, 0, 0};
        if (request.opcode == X_CreateWindow && bytes >= 20) {
            request.window = card32(body + 4);
            request.width = card16(body + 16);
            request.height = card16(body + 18);
        } else if (request.opcode == X_ChangeProperty && bytes >= 12) {
            request.window = card32(body + 4);
            request.property = card32(body + 8);
        } else if (request.opcode == X_MapWindow && bytes >= 8) {
            request.window = card32(body + 4);
        }
        if (request.window) {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->requests.push_back(request);
        }
    }
    XRecordFreeData(data);
}

// Starts logging on two connections of its own (RECORD delivers on one and
// is controlled on the other).
bool startRequestLog(RequestLog *log, const std::string &server)
{
    log->control = XOpenDisplay(server.c_str());
    log->data = XOpenDisplay(server.c_str());
    int major = 0, minor = 0;
    if (!log->control || !log->data || !XRecordQueryVersion(log->control, &major, &minor))
        return false;
    XRecordRange *ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
    ranges[0]->core_requests.first = X_CreateWindow;
    ranges[0]->core_requests.last = X_CreateWindow;
    ranges[1]->core_requests.first = X_ChangeProperty;
    ranges[1]->core_requests.last = X_ChangeProperty;
    XRecordRange *mapRange = XRecordAllocRange();
    mapRange->core_requests.first = X_MapWindow;
    mapRange->core_requests.last = X_MapWindow;
    XRecordRange *all[3] = {ranges[0], ranges[1], mapRange};
    XRecordClientSpec clients = XRecordFutureClients;
    log->context = XRecordCreateContext(log->control, 0, &clients, 1, all, 3);
    for (XRecordRange *range : all)
        XFree(range);
    if (!log->context)
        return false;
    XSync(log->control, False);
    log->thread = std::thread(
        [log] { XRecordEnableContext(log->data, log->context, noteRequest, XPointer(log)); });
    return true;
}

void stopRequestLog(RequestLog *log)
{
    if (log->context) {
        XRecordDisableContext(log->control, log->context);
        XSync(log->control, False);
    }
    if (log->thread.joinable())
        log->thread.join();
    if (log->context)
        XRecordFreeContext(log->control, log->context);
    if (log->data)
        XCloseDisplay(log->data);
    if (log->control)
        XCloseDisplay(log->control);
    log->control = log->data = nullptr;
    log->context = 0;
}

// What the log holds of window up to its first map: the size it was made
// at, and the properties it had been given. False until it has been mapped.
bool beforeFirstMap(RequestLog *log, Window window, int *width, int *height,
                    std::vector<Atom> *properties)
{
    std::lock_guard<std::mutex> lock(log->mutex);
    properties->clear();
    for (const Request &r : log->requests) {
        if (r.window != window)
            continue;
        if (r.opcode == X_MapWindow)
            return true;
        if (r.opcode == X_CreateWindow) {
            *width = r.width;
            *height = r.height;
        } else {
            properties->push_back(r.property);
        }
    }
    return false;
}

// The properties every window of ours carries before its first map.
void expectNamedBeforeItsMap(RequestLog *log, Window window, int *madeWidth, int *madeHeight)
{
    std::vector<Atom> set;
    const bool mapped =
        waitUntil(5000, [&] { return beforeFirstMap(log, window, madeWidth, madeHeight, &set); });
    ASSERT_TRUE(mapped) << "no MapWindow of the window in the log";
    for (const char *name : {"WM_CLASS", "WM_NAME", "_NET_WM_NAME", "_NET_WM_PID",
                             "WM_CLIENT_MACHINE", "_NET_WM_ICON", "WM_NORMAL_HINTS"}) {
        const Atom atom = XInternAtom(log->control, name, False);
        EXPECT_NE(std::find(set.begin(), set.end(), atom), set.end())
            << name << " set only after the window's first map";
    }
}

// The picture window is named before its map, and made at the picture's
// size where the load has ended before the answer; where it has not (a pipe
// whose writer comes later), at GLUT's first 350 x 350, and fitted once the
// picture arrives.
class FirstMapOnXvfb : public XvfbSession {};

TEST_F(FirstMapOnXvfb, NamedAndSizedBeforeTheMap)
{
    const TestPicture picture = patternPicture(213, 117, 24);
    const struct {
        const char *what;
        bool piped;
        int width, height;
    } cases[] = {{"load ended before the answer", false, 213, 117},
                 {"load waiting on a pipe", true, 350, 350}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/image.bmp";
        unlink(path.c_str());
        if (c.piped) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else {
            ASSERT_TRUE(writePicture(path, picture));
        }
        RequestLog log;
        ASSERT_TRUE(startRequestLog(&log, server.name)) << "no RECORD extension";
        // The load starts once GLUT is ready, which may be long after the question is.
        const int readWatch = c.piped ? -1 : watchFileRead(path);
        ASSERT_TRUE(c.piped || readWatch >= 0) << "no watch on the picture";
        ASSERT_TRUE(startViewer(&run, server, dir));
        const Window box = waitForQuestion(display, 15000);
        ASSERT_NE(box, 0u);
        if (!c.piped) {
            ASSERT_TRUE(waitForFileRead(readWatch, 10000)) << "the picture was not read";
        }
        answerQuestion(display, box, Answer::KeyN);
        const Window window = waitForWindow(display, viewerTitle, 15000);
        ASSERT_NE(window, 0u);
        int width = 0, height = 0;
        expectNamedBeforeItsMap(&log, window, &width, &height);
        EXPECT_EQ(width, c.width) << "the width the window was made at";
        EXPECT_EQ(height, c.height) << "the height the window was made at";
        stopRequestLog(&log);
        pid_t writer = -1;
        if (c.piped) {
            const std::vector<uint8_t> file = pictureFile(picture);
            writer = startFifoWriter(path, file, file.size());
        }
        ASSERT_TRUE(waitForSize(display, window, 213, 117, 10000));
        expectFrameSoon(display, window, picture);
        quitWithEscape(window, false);
        if (writer > 0) {
            int status = 0;
            waitpid(writer, &status, 0);
        }
    }
}

// A window of the log made at this size; 0 while there is none.
Window madeAt(RequestLog *log, int width, int height)
{
    std::lock_guard<std::mutex> lock(log->mutex);
    for (const Request &r : log->requests)
        if (r.opcode == X_CreateWindow && r.width == width && r.height == height)
            return r.window;
    return 0;
}

bool mapAsked(RequestLog *log, Window window)
{
    std::lock_guard<std::mutex> lock(log->mutex);
    for (const Request &r : log->requests)
        if (r.opcode == X_MapWindow && r.window == window)
            return true;
    return false;
}

// Read while the question is up, the picture gets its window then, at its
// size, named and drawn, but the window is mapped only at the answer: until
// then the question is the one window of ours anything can see.
TEST_F(FirstMapOnXvfb, MadeWhileAskedShownAtTheAnswer)
{
    const TestPicture picture = patternPicture(213, 117, 24);
    ASSERT_TRUE(writePicture(dir + "/image.bmp", picture));
    RequestLog log;
    ASSERT_TRUE(startRequestLog(&log, server.name)) << "no RECORD extension";
    ASSERT_TRUE(startViewer(&run, server, dir));
    const Window box = waitForQuestion(display, 15000);
    ASSERT_NE(box, 0u);
    Window made = 0;
    ASSERT_TRUE(waitUntil(10000, [&] { return (made = madeAt(&log, 213, 117)) != 0; }))
        << "no window made at the picture's size while the question is up";
    // Time for a map that should not come.
    pause(scaledMs(300));
    EXPECT_FALSE(mapAsked(&log, made)) << "the window was mapped before the answer";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, made, &attributes));
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    answerQuestion(display, box, Answer::KeyN);
    const Window window = waitForWindow(display, viewerTitle, 15000);
    ASSERT_EQ(window, made) << "the window shown is not the one made before the answer";
    int width = 0, height = 0;
    expectNamedBeforeItsMap(&log, window, &width, &height);
    stopRequestLog(&log);
    expectFrameSoon(display, window, picture);
    quitWithEscape(window, false);
}

class IdentityOnXorg : public XorgSession {};

// The game-mode surface is the picture window of a full-screen run, named
// before GLUT maps it as well.
TEST_F(IdentityOnXorg, FullScreenSurface)
{
    ASSERT_TRUE(writePicture(dir + "/image.bmp", depth16Picture(200, 100)));
    RequestLog log;
    ASSERT_TRUE(startRequestLog(&log, server.name)) << "no RECORD extension";
    const Window surface = enterGameMode(Answer::KeyY);
    ASSERT_NE(surface, 0u);
    int width, height;
    ASSERT_TRUE(waitForSteadySize(display, surface, &width, &height));
    int madeWidth = 0, madeHeight = 0;
    expectNamedBeforeItsMap(&log, surface, &madeWidth, &madeHeight);
    stopRequestLog(&log);
    expectIdentity(display, surface, viewerTitle, run.pid);
    pressKey(display, surface, XK_Escape);
    ASSERT_TRUE(waitViewer(&run, 10000));
}

}  // namespace
