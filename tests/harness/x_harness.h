// Runs the real viewer on a real X server and looks at it as a user would:
// by its window, its pixels and its console, driving it with XTest events.
#ifndef RAVELINTH_X_HARNESS_H
#define RAVELINTH_X_HARNESS_H

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct XServer {
    pid_t pid = -1;
    std::string name;  // ":N"
    std::string log;
};

// Starts Xvfb on a display number the server picks itself (-displayfd), so
// that runs side by side never race for one.
// extra ends its command line.
bool startXvfb(XServer *server, const std::string &workDir, const char *screen = "1280x1024x24",
               const std::vector<std::string> &extra = {});
// Starts Xorg with the given configuration file (dummy video driver), as root;
// at its default depth, or at depth when one is given.
bool startXorg(XServer *server, const std::string &workDir, const std::string &config,
               int depth = 0);
// weston, nested in server (an Xvfb of ours) with the shell given ("" for
// its desktop shell; "kiosk-shell.so" gives every window the whole output),
// running XWayland, started in dir with XDG_RUNTIME_DIR already set: a
// connection to XWayland once it answers, its name in xwayland->name (weston
// starts and stops it); null, with why, where it does not come.
Display *startXWayland(const XServer &server, const std::string &dir, const std::string &shell,
                       struct ViewerRun *weston, XServer *xwayland, std::string *why);

// Stops exactly the server we started, by its PID.
void stopServer(XServer *server);

struct ViewerRun {
    pid_t pid = -1;
    std::string dir;
    int status = -1;  // wait status once ended
};

// Starts the viewer in dir with DISPLAY set to the server's name (or to
// displayVariable when given); its standard output and error go to
// dir/stdout.txt and dir/stderr.txt. When RAVELINTH_VIEWER_WRAPPER names a
// command (valgrind's script, the sanitizer build's), the viewer is started
// under it: wrapper viewer args.
bool startViewer(ViewerRun *run, const XServer &server, const std::string &dir,
                 const std::vector<std::string> &args = {}, const char *displayVariable = nullptr);
// Starts argv as it is, without the wrapper, in cwd, as startViewer starts the viewer;
// its output goes to outDir/stdout.txt and outDir/stderr.txt.
bool startProgram(ViewerRun *run, const XServer &server, const std::string &cwd,
                  const std::vector<std::string> &argv, const std::string &outDir,
                  const char *displayVariable = nullptr);
// True once the viewer has ended within timeoutMs; the status is then in run.
bool waitViewer(ViewerRun *run, int timeoutMs);
// Stops a program we started and still running, SIGTERM then after 5 s
// SIGKILL, and reaps it; with group, its whole process group (a bus and a
// window manager under dbus-run-session are ours too).
void stopStarted(ViewerRun *run, bool group = false);
bool viewerAlive(ViewerRun *run);
void killViewer(ViewerRun *run, int signal);
std::string viewerStdout(const ViewerRun &run);
std::string viewerStderr(const ViewerRun &run);

// Sets the density the way a desktop session does: Xft.dpi in the server's
// resources, merged by the xrdb at xrdbPath (-nocpp: without a C
// preprocessor xrdb would silently do nothing); its file and output in dir.
bool setServerDpi(const XServer &server, const std::string &dir, const char *xrdbPath, int dpi);

std::string makeTempDir();
void removeTree(const std::string &dir);
std::string readWholeFile(const std::string &path);

// A top-level window whose WM_NAME is title, or 0 after timeoutMs.
// Any but except: the game-mode surface carries the viewer's title too.
Window waitForWindow(Display *display, const char *title, int timeoutMs, Window except = 0);
bool windowGeometry(Display *display, Window window, int *x, int *y, int *width, int *height);
bool waitForSize(Display *display, Window window, int width, int height, int timeoutMs);
std::string windowName(Display *display, Window window);

// Pixels as 0xRRGGBB, top row first, read from the window itself: the part
// of it that lies on the screen, from its top-left corner.
struct Frame {
    int windowWidth = 0;
    int windowHeight = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int yTop) const { return rgb[size_t(yTop) * size_t(width) + size_t(x)]; }
};
bool grabWindow(Display *display, Window window, Frame *frame);
// Polls the window's pixels every 20 ms until accept takes them, for at most
// timeoutMs (stretched by RAVELINTH_TIMEOUT_SCALE); the last frame read stays
// in *frame, for the failure's message, when none is taken.
bool waitForFrame(Display *display, Window window, int timeoutMs,
                  const std::function<bool(const Frame &)> &accept, Frame *frame);
// True once the window shows anything but black: the picture drawn.
bool waitForDrawing(Display *display, Window window, int timeoutMs);
bool writePpm(const std::string &path, const Frame &frame);
// Saves window as NAME.ppm when RAVELINTH_SCREENSHOTS names a folder (the
// pictures of the README and docs/ are made this way, by scripts/screenshots.sh).
bool saveScreenshot(Display *display, Window window, const char *name);

// The window manager's close: WM_DELETE_WINDOW sent to window.
void closeThroughWindowManager(Display *display, Window window);
// Real key events through XTest, after giving the window the focus.
void pressKey(Display *display, Window window, unsigned long keysym);
// The pointer and its first button through XTest, at window-relative (x, y).
void movePointer(Display *display, Window window, int x, int y);
void pressButton(Display *display, bool down);
void clickAt(Display *display, Window window, int x, int y);
// Half of a key stroke, for the tests that hold a key down.
void keyEvent(Display *display, Window window, unsigned long keysym, bool down);

// The video mode the screen shows now (XF86VidMode), or false.
bool currentVideoMode(Display *display, int *width, int *height);
// True once the screen shows width x height, polled every 10 ms for at most
// timeoutMs (0: looked at once). Not stretched by RAVELINTH_TIMEOUT_SCALE:
// callers asserting a time pass scaledMs themselves where it may stretch.
bool waitForVideoMode(Display *display, int width, int height, int timeoutMs);
// Switches the screen to its width x height mode, as a failed case must not
// leave the next one starting in game mode; false where there is none.
bool switchToVideoMode(Display *display, int width, int height);
// The window's size once it has held still for half a second (GLUT's game
// mode creates its surface at one size and then reshapes it), within 10 s.
bool waitForSteadySize(Display *display, Window window, int *width, int *height);
// Any mapped top-level window other than except, or 0.
Window waitForOtherWindow(Display *display, Window except, int timeoutMs);
// The topmost mapped top-level window that match accepts, every one looked
// at, or 0.
Window waitForMatchingWindow(Display *display, int timeoutMs,
                             const std::function<bool(Window)> &match);

// A watch on a file's being read and closed (inotify), set before the
// viewer starts so that a read done at once is not missed; -1 where none
// can be set.
int watchFileRead(const std::string &path);
// True once the watched file has been closed after reading within
// timeoutMs (stretched as below); ends the watch.
bool waitForFileRead(int watch, int timeoutMs);

// Milliseconds to sleep between polls, or where a test shows that something
// does not happen within a time.
void pause(int ms);

// Polls done every 20 ms until it returns true, for at most timeoutMs on the
// clock (stretched by RAVELINTH_TIMEOUT_SCALE); false when the time passed.
// done keeps what it last saw where the caller can report it.
bool waitUntil(int timeoutMs, const std::function<bool()> &done);

// A time limit stretched by RAVELINTH_TIMEOUT_SCALE (a whole factor) for a
// viewer that runs slowly under a checker; the waits below apply it.
int scaledMs(int ms);

// How many items (of at most max) the root window's property name holds,
// of the given type; 0 where it is not set.
unsigned long rootPropertyCount(Display *display, const char *name, Atom type, long max);

#endif
