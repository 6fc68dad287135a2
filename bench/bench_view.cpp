// Time from exec to the picture on the screen, and peak resident memory, of
// our viewer, feh and nsxiv showing the same page-cached file at 100 %, on
// the X server named by DISPLAY. Each viewer runs on the same first 4 CPUs;
// the rounds alternate the order of the viewers. Our viewer is the timed
// build (timed_viewer.cpp), whose stamps give the split of its time; its
// question is answered with a key the moment it is mapped, and that waiting
// time is left out of its figures.
//
//   bench_view [--rounds N] WORKDIR RESULTDIR
//   bench_view --profile PERFDATA WORKDIR [WIDTHxHEIGHTxBITS]
//
//   bench_view --answer [--rounds N] [--before TIMED] [--reading MS] WORKDIR RESULTDIR
//
// RESULTDIR receives view.md (both tables and the goals). --answer instead
// times a (exec to the question mapped) and b (the key, sent 0.1 s after
// that unless --reading says otherwise, to the picture) with Mesa's shader cache warm and empty,
// and feh's exec to the picture, into answer.md; TIMED, another build's ravelinth_timed, runs in
// the same rounds as "before". --profile instead runs our viewer once on one picture (24-bit 4096 x
// 4096 unless given) under perf record, ended by ESC once the picture is shown, and writes its
// samples to PERFDATA, and its stamps and the moment the picture was seen to
// PERFDATA.stamps ("name nanoseconds", perf's clock).
#include "bench_picture.h"
#include "x_harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Shown {
    int width, height, bits;
};
const Shown pictures[] = {{1920, 1080, 24}, {4096, 4096, 24}, {8192, 8192, 24}, {1920, 1080, 8}};
// A 64 x 64 picture (12 KiB of pixels): what our viewer holds with next to
// no pixels, the GL program's own baseline.
const Shown baseline = {64, 64, 24};

// Ours twice: answered the moment the question is mapped, and after half a
// second of reading it, as a quick user would; its waiting time is left out
// of both, so the second shows what start-up does while the user reads.
enum Viewer { ours, oursReading, feh, nsxiv, viewerCount };
const char *const viewerNames[viewerCount] = {"Ravelinth", "Ravelinth, reading", "feh", "nsxiv"};
// --answer reads for its own time (0.1 s unless told).
int64_t readingNs = 500 * 1000000LL;
const int viewerCpus = 4;
// Our viewer's program, and the Mesa shader cache it runs with (its
// MESA_SHADER_CACHE_DIR; the user's own where empty).
std::string oursProgram;
std::string shaderCache;
const int timeoutMs = 30000;

// One run: when the picture was complete in the window, from exec, with
// the question's waiting time taken out; the viewer's peak memory; our
// viewer's stamps, from exec.
struct Run {
    bool shown = false;
    double ms = 0;
    double waitedMs = 0;
    double questionMappedMs = -1;
    long peakKb = 0;
    std::string stampText;
    int64_t shownNs = 0;
    std::map<std::string, std::vector<double>> stamps;
    double heldMiB[5] = {};  // by heldKinds, once the picture is shown
};

// What our viewer holds once the picture is shown, by kind: resident memory
// of its mappings in /proc/PID/smaps.
enum HeldKind { heldPixels, heldShm, heldMesaCode, heldOtherCode, heldAnonymous, heldKindCount };
const char *const heldNames[heldKindCount] = {
    "our pixels", "XShm image (the colour buffer)", "Mesa and LLVM code and data",
    "other libraries and the program",
    "malloc heap and other anonymous (Mesa's textures, JIT, stacks)"};

// Our pixels are the one anonymous mapping of their size (the page-aligned
// allocation, its header and alignment within a page or two more).
void readHeld(pid_t pid, double pixelBytes, double *mib)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    int kind = heldAnonymous;
    while (std::getline(smaps, line)) {
        // A mapping's first line starts with its range, "from-to"; the
        // lines of its figures with a name and a colon.
        char *end = nullptr;
        const unsigned long from = strtoul(line.c_str(), &end, 16);
        if (end != line.c_str() && *end == '-') {
            const unsigned long to = strtoul(end + 1, nullptr, 16);
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, name;
            fields >> range >> perms >> offset >> device >> inode >> name;
            const double size = double(to - from);
            if (name.find("SYSV") != std::string::npos)
                kind = heldShm;
            else if (name.empty() && size >= pixelBytes && size <= pixelBytes + 65536)
                kind = heldPixels;
            else if (name.empty() || name[0] == '[')
                kind = heldAnonymous;
            else if (name.find("LLVM") != std::string::npos ||
                     name.find("/dri/") != std::string::npos ||
                     name.find("libGL") != std::string::npos ||
                     name.find("glapi") != std::string::npos ||
                     name.find("mesa") != std::string::npos ||
                     name.find("libdrm") != std::string::npos)
                kind = heldMesaCode;
            else
                kind = heldOtherCode;
        } else if (line.compare(0, 4, "Rss:") == 0) {
            mib[kind] += strtod(line.c_str() + 4, nullptr) / 1024.0;
        }
    }
}

// code(i) = 167 i + 13 (mod 256), as picture.cpp writes the pixels; its
// inverse gives back i mod 256 from a byte on the screen.
int uncode(unsigned value)
{
    int inverse = 1;
    while (uint8_t(167 * inverse) != 1)
        ++inverse;
    return uint8_t((int(value) - 13) * inverse);
}

// True when the 8 x 3 pixels of the screen at (x, y) are a piece of the
// picture at 100 %, wherever in it: each pixel is one of the picture's
// colours and its right neighbour the next one in the picture's row.
bool pictureAt(Display *display, int x, int y, int bits)
{
    const int w = 8, h = 3;
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, w, h, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool ok = true;
    for (int row = 0; row < h && ok; ++row) {
        int previous = -1;
        for (int col = 0; col < w && ok; ++col) {
            const unsigned long pixel = XGetPixel(image, col, row);
            const unsigned red = pixel >> 16 & 255, green = pixel >> 8 & 255, blue = pixel & 255;
            int index;
            if (bits == 24) {
                index = uncode(blue);
                ok = uncode(green) == uint8_t(index + 1) && uncode(red) == uint8_t(index + 2);
            } else {
                index = uncode(red);
                ok = red == green && green == blue;
            }
            const int step = bits == 24 ? 3 : 1;
            ok = ok && (previous < 0 || uint8_t(previous + step) == index);
            previous = index;
        }
    }
    XDestroyImage(image);
    return ok;
}

// The window is the picture's size (cut to the screen) and its visible part
// shows the picture at its corners and centre.
bool showsPicture(Display *display, Window window, const Shown &shown)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable)
        return false;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    if (a.width != std::min(shown.width, screenWidth) ||
        a.height != std::min(shown.height, screenHeight))
        return false;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    const int right = std::min(x + a.width, screenWidth) - 10;
    const int bottom = std::min(y + a.height, screenHeight) - 5;
    const int left = std::max(x, 0) + 2, top = std::max(y, 0) + 2;
    if (right < left || bottom < top)
        return false;
    const int points[][2] = {{left, top},
                             {right, top},
                             {left, bottom},
                             {right, bottom},
                             {(left + right) / 2, (top + bottom) / 2}};
    for (const auto &p : points)
        if (!pictureAt(display, p[0], p[1], shown.bits))
            return false;
    return true;
}

// Runs one viewer on picture (in dir, as image.bmp for ours) until the
// picture is on the screen, then kills it.
bool runViewer(Display *display, Viewer viewer, const std::string &dir, const Shown &shown,
               Run *run, const char *profile = nullptr)
{
    // Every viewer starts in dir, where the file is image.bmp.
    const std::string path = "image.bmp";
    const std::string size = std::to_string(std::min(shown.width, DisplayWidth(display, 0))) + "x" +
                             std::to_string(std::min(shown.height, DisplayHeight(display, 0)));
    std::vector<std::string> args;
    const bool asks = viewer == ours || viewer == oursReading;
    switch (viewer) {
    case ours:
    case oursReading:
        args = {oursProgram.empty() ? programDir() + "/ravelinth_timed" : oursProgram};
        if (profile)
            // On the stamps' clock, so that a step's samples can be picked out.
            args.insert(args.begin(), {"perf", "record", "-q", "-g", "-k", "CLOCK_MONOTONIC", "-o",
                                       profile, "--"});
        break;
    case feh:
        args = {"feh", path};
        break;
    case nsxiv:
        // At 100 %, without its status bar, in a window of the picture's size.
        args = {"nsxiv", "-b", "-z", "100", "-g", size, path};
        break;
    default:
        return false;
    }
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int stamps[2];
    if (pipe(stamps) != 0)
        return false;
    fcntl(stamps[0], F_SETFL, O_NONBLOCK);
    XSync(display, True);

    cpu_set_t all, chosen;
    CPU_ZERO(&all);
    CPU_ZERO(&chosen);
    sched_getaffinity(0, sizeof all, &all);
    for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < viewerCpus; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &chosen);
            ++n;
        }
    const int64_t start = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        sched_setaffinity(0, sizeof chosen, &chosen);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(asks ? stamps[1] : null, 2);
        close(stamps[0]);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        if (asks && !shaderCache.empty())
            setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(stamps[1]);
    if (pid < 0) {
        close(stamps[0]);
        return false;
    }

    std::string text;
    auto drain = [&] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(stamps[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
    };
    Window shownIn = 0, box = 0;
    int64_t waited = 0, mapped = 0;
    int64_t end = 0;
    while (nowNs() - start < int64_t(timeoutMs) * 1000000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            const Window w = event.xmap.window;
            if (asks && !box && windowName(display, w) == "Start FullScreen?") {
                mapped = nowNs();
                run->questionMappedMs = double(mapped - start) / 1e6;
                box = w;
            } else {
                shownIn = w;
            }
        }
        if (box && waited == 0 && nowNs() - mapped >= (viewer == oursReading ? readingNs : 0)) {
            pressKey(display, box, XK_n);
            waited = nowNs() - mapped;
        }
        if (shownIn && showsPicture(display, shownIn, shown)) {
            end = nowNs();
            if (asks && !profile)
                readHeld(pid, double(pictureStride(shown.width, shown.bits)) * shown.height,
                         run->heldMiB);
            break;
        }
        drain();
        const timespec step = {0, 500000};  // half a millisecond
        nanosleep(&step, nullptr);
    }
    // perf must end on its own to write its samples: ESC ends the viewer.
    if (profile && shownIn && end)
        pressKey(display, shownIn, XK_Escape);
    else
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    fcntl(stamps[0], F_SETFL, 0);
    drain();
    close(stamps[0]);
    XSync(display, True);

    run->peakKb = usage.ru_maxrss;
    run->shown = end != 0;
    run->waitedMs = double(waited) / 1e6;
    run->ms = double(end - start - waited) / 1e6;
    run->stampText = text;
    run->shownNs = end;
    std::istringstream lines(text);
    std::string name;
    long long ns;
    while (lines >> name >> ns)
        run->stamps[name].push_back(double(ns - start) / 1e6);
    return true;
}

std::string format(const char *pattern, double value)
{
    char text[64];
    snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string label(const Shown &s)
{
    return std::to_string(s.bits) + "-bit " + (s.bits == 8 ? "grey " : "") +
           std::to_string(s.width) + " x " + std::to_string(s.height);
}

// Our split of one run, in ms: the steps of start-up from the stamps, the
// question's appearance and answer from what this harness saw.
const int splitColumns = 10;
const char *const splitHeads[splitColumns] = {"exec to our code (start, linking)",
                                              "question on screen, from exec",
                                              "glutInit",
                                              "load",
                                              "answer to GL window",
                                              "GL window created",
                                              "to the first draw",
                                              "first draw to picture",
                                              "frames swapped",
                                              "total"};

double first(const Run &run, const char *name)
{
    const auto it = run.stamps.find(name);
    return it == run.stamps.end() || it->second.empty() ? -1 : it->second.front();
}

// The stamps past the answer are moved back by the wait, which is left out.
void splitOf(const Run &run, double *columns)
{
    const double answered = run.questionMappedMs + run.waitedMs;
    const double created = first(run, "glutCreateWindow"), draw = first(run, "draw");
    const double end = run.ms + run.waitedMs;
    const auto swaps = run.stamps.find("swap-end");
    double frames = 0;
    if (swaps != run.stamps.end())
        for (double t : swaps->second)
            frames += t <= end ? 1 : 0;
    const double values[splitColumns] = {first(run, "linked"),
                                         run.questionMappedMs,
                                         first(run, "glutInit-end") - first(run, "glutInit"),
                                         first(run, "load-end") - first(run, "load"),
                                         created - answered,
                                         first(run, "glutCreateWindow-end") - created,
                                         draw - first(run, "glutCreateWindow-end"),
                                         end - draw,
                                         frames,
                                         run.ms};
    for (int c = 0; c < splitColumns; ++c)
        columns[c] = values[c];
}

// --answer: a, b and a + b of our viewer (and of the build before, where
// given) answered 0.1 s after the question is mapped, with Mesa's shader
// cache warm (one folder, filled by the warm-up round) and empty (a new
// folder each run), beside feh's exec to the picture; our peak RSS too.
int answerTable(int rounds, const std::string &before, int readingMs, const std::string &work,
                const std::string &results)
{
    const Shown shownPictures[] = {{1920, 1080, 24}, {1920, 1080, 8}, {4096, 4096, 24}};
    const int pictureCount = 3;
    // Ours before and after, warm and cold, then feh.
    const int builds = before.empty() ? 1 : 2;
    const int kinds = 2 * builds + 1;
    const char *const buildNames[] = {"after", "before"};
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    readingNs = readingMs * 1000000LL;
    std::vector<std::string> dirs;
    for (const Shown &p : shownPictures) {
        dirs.push_back(work + "/answer-" + std::to_string(dirs.size()));
        std::error_code error;
        std::filesystem::create_directories(dirs.back(), error);
        if (error || !writeBenchPicture(dirs.back() + "/image.bmp", p.width, p.height, p.bits))
            return 1;
    }
    // runs[picture][kind]
    std::vector<std::vector<std::vector<Run>>> runs(static_cast<size_t>(pictureCount));
    for (auto &perPicture : runs)
        perPicture.resize(static_cast<size_t>(kinds));
    int coldCount = 0;
    for (int round = 0; round <= rounds; ++round) {
        fprintf(stderr, "round %d%s:", round, round == 0 ? " (warm-up)" : "");
        for (int p = 0; p < pictureCount; ++p)
            for (int k = 0; k < kinds; ++k) {
                const int kind = (k + round + p) % kinds;
                const bool isFeh = kind == kinds - 1;
                const int build = kind / 2;
                const bool cold = kind % 2 == 1;
                oursProgram = build == 1 ? before : std::string();
                shaderCache = work + "/cache-warm-" + std::to_string(build);
                if (cold)
                    shaderCache = work + "/cache-cold-" + std::to_string(coldCount++);
                std::error_code error;
                std::filesystem::create_directories(shaderCache, error);
                Run run;
                if (!runViewer(display, isFeh ? feh : oursReading, dirs[size_t(p)],
                               shownPictures[p], &run))
                    return 1;
                if (cold)
                    std::filesystem::remove_all(shaderCache, error);
                fprintf(stderr, " %.0f", run.shown ? run.ms : -1.0);
                if (round > 0 && run.shown)
                    runs[size_t(p)][size_t(kind)].push_back(run);
            }
        fprintf(stderr, "\n");
    }
    XCloseDisplay(display);
    auto med = [](const std::vector<Run> &list, double (*of)(const Run &)) {
        std::vector<double> v;
        v.reserve(list.size());
        for (const Run &r : list)
            v.push_back(of(r));
        return median(v);
    };
    auto a = [](const Run &r) { return r.questionMappedMs; };
    auto b = [](const Run &r) { return r.ms - r.questionMappedMs; };
    auto total = [](const Run &r) { return r.ms; };
    auto peak = [](const Run &r) { return double(r.peakKb) / 1024.0; };
    std::ostringstream out;
    out << "a: exec to the question mapped; b: the key (sent " << readingMs
        << " ms after the question is mapped) to the picture; medians of " << rounds
        << " alternating rounds after a warm-up round, each viewer on the same " << viewerCpus
        << " CPUs; Mesa's shader cache warm (filled by the warm-up round) or "
           "empty (a new MESA_SHADER_CACHE_DIR each run).\n\n";
    out << "| picture | cache";
    for (int build = builds - 1; build >= 0; --build)
        out << " | a " << buildNames[build] << " | b " << buildNames[build] << " | a + b "
            << buildNames[build] << " | peak RSS " << buildNames[build];
    out << " | feh, exec to picture |\n|---|---";
    for (int c = 0; c < 4 * builds + 1; ++c)
        out << "|---";
    out << "|\n";
    for (int p = 0; p < pictureCount; ++p)
        for (int cold = 0; cold < 2; ++cold) {
            out << "| " << label(shownPictures[p]) << " | " << (cold ? "empty" : "warm");
            for (int build = builds - 1; build >= 0; --build) {
                const int kind = 2 * build + cold;
                const auto &list = runs[size_t(p)][size_t(kind)];
                out << " | " << format("%.1f ms", med(list, a)) << " | "
                    << format("%.1f ms", med(list, b)) << " | "
                    << format("%.1f ms", med(list, total)) << " | "
                    << format("%.0f MiB", med(list, peak));
            }
            out << " | " << format("%.1f ms", med(runs[size_t(p)][size_t(kinds - 1)], total))
                << " |\n";
        }
    // The goals of this build, each with the figures that decide it: b at
    // 1920 x 1080 within half of feh's exec to the picture, a + b ahead of
    // feh's at every size, with either cache.
    out << "\n";
    for (int p = 0; p < pictureCount; ++p)
        for (int cold = 0; cold < 2; ++cold) {
            const auto &list = runs[size_t(p)][size_t(cold)];
            const double fehMs = med(runs[size_t(p)][size_t(kinds - 1)], total);
            const std::string what =
                label(shownPictures[p]) + ", cache " + (cold ? "empty" : "warm");
            if (shownPictures[p].width == 1920) {
                const double bMs = med(list, b);
                out << "- " << (bMs <= fehMs / 2 ? "met" : "NOT met") << ": " << what << ", b "
                    << format("%.1f ms", bMs) << " (goal: at most half of feh's "
                    << format("%.1f ms", fehMs) << ")\n";
            }
            const double totalMs = med(list, total);
            out << "- " << (totalMs < fehMs ? "met" : "NOT met") << ": " << what << ", a + b "
                << format("%.1f ms", totalMs) << " (goal: ahead of feh's "
                << format("%.1f ms", fehMs) << ")\n";
        }
    printf("%s", out.str().c_str());
    std::ofstream(results + "/answer.md") << out.str();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    int rounds = 9;
    int arg = 1;
    const char *profile = nullptr;
    if ((argc == 4 || argc == 5) && strcmp(argv[1], "--profile") == 0) {
        profile = argv[2];
        Shown shown = pictures[1];
        if (argc == 5) {
            // WIDTHxHEIGHTxBITS
            char *end = nullptr;
            shown.width = int(strtol(argv[4], &end, 10));
            shown.height = *end == 'x' ? int(strtol(end + 1, &end, 10)) : 0;
            shown.bits = *end == 'x' ? int(strtol(end + 1, &end, 10)) : 0;
            if (*end != '\0' || shown.width < 1 || shown.height < 1 ||
                (shown.bits != 8 && shown.bits != 24))
                return 2;
        }
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return 1;
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        const std::string dir = std::string(argv[3]) + "/view-profile";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error || !writeBenchPicture(dir + "/image.bmp", shown.width, shown.height, shown.bits))
            return 1;
        Run run;
        const bool ran = runViewer(display, ours, dir, shown, &run, profile);
        XCloseDisplay(display);
        // The viewer's stamps and the moment the picture was seen, on perf's
        // clock (perf report --time takes seconds).
        std::ofstream stamps(std::string(profile) + ".stamps");
        stamps << run.stampText << "shown " << run.shownNs << "\n";
        return ran && run.shown ? 0 : 1;
    }
    bool answer = false;
    std::string before;
    if (argc > 1 && strcmp(argv[1], "--answer") == 0) {
        answer = true;
        arg = 2;
    }
    if (argc > arg + 1 && strcmp(argv[arg], "--rounds") == 0) {
        rounds = int(strtol(argv[arg + 1], nullptr, 10));
        arg += 2;
    }
    if (answer && argc > arg + 1 && strcmp(argv[arg], "--before") == 0) {
        before = argv[arg + 1];
        arg += 2;
    }
    int readingMs = 100;
    if (answer && argc > arg + 1 && strcmp(argv[arg], "--reading") == 0) {
        readingMs = int(strtol(argv[arg + 1], nullptr, 10));
        arg += 2;
    }
    if (argc - arg != 2 || rounds < 1) {
        fprintf(stderr,
                "usage: %s [--rounds N] WORKDIR RESULTDIR\n       %s --answer [--rounds N] "
                "[--before TIMED] [--reading MS] WORKDIR RESULTDIR\n       %s --profile PERFDATA "
                "WORKDIR "
                "[WIDTHxHEIGHTxBITS]\n",
                argv[0], argv[0], argv[0]);
        return 2;
    }
    const std::string work = argv[arg], results = argv[arg + 1];
    if (answer)
        return answerTable(rounds, before, readingMs, work, results);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));

    const int count = int(sizeof pictures / sizeof pictures[0]);
    std::vector<std::string> dirs;
    for (int p = 0; p < count; ++p) {
        dirs.push_back(work + "/view-" + std::to_string(p));
        std::error_code error;
        std::filesystem::create_directories(dirs.back(), error);
        if (error || !writeBenchPicture(dirs.back() + "/image.bmp", pictures[p].width,
                                        pictures[p].height, pictures[p].bits)) {
            fprintf(stderr, "cannot write %s\n", dirs.back().c_str());
            return 1;
        }
    }
    const std::string baseDir = work + "/view-baseline";
    std::error_code error;
    std::filesystem::create_directories(baseDir, error);
    if (error ||
        !writeBenchPicture(baseDir + "/image.bmp", baseline.width, baseline.height, baseline.bits))
        return 1;

    // runs[picture][viewer]; the first round warms the caches and is not kept.
    std::vector<std::vector<std::vector<Run>>> runs(static_cast<size_t>(count));
    for (auto &perPicture : runs)
        perPicture.resize(viewerCount);
    std::vector<Run> baseRuns;
    bool allShown = true;
    for (int round = 0; round <= rounds; ++round) {
        fprintf(stderr, "round %d%s:", round, round == 0 ? " (warm-up)" : "");
        for (int p = 0; p < count; ++p)
            for (int k = 0; k < viewerCount; ++k) {
                const Viewer v = Viewer((k + round + p) % viewerCount);
                Run run;
                if (!runViewer(display, v, dirs[size_t(p)], pictures[p], &run))
                    return 1;
                fprintf(stderr, " %s %.0f", viewerNames[v], run.shown ? run.ms : -1.0);
                if (!run.shown) {
                    fprintf(stderr, " (not shown in %d s)", timeoutMs / 1000);
                    allShown = false;
                }
                if (round > 0 && run.shown)
                    runs[size_t(p)][size_t(v)].push_back(run);
            }
        Run run;
        if (!runViewer(display, ours, baseDir, baseline, &run))
            return 1;
        if (round > 0 && run.shown)
            baseRuns.push_back(run);
        fprintf(stderr, "\n");
    }
    XCloseDisplay(display);

    auto ms = [](const std::vector<Run> &list) {
        std::vector<double> v;
        v.reserve(list.size());
        for (const Run &r : list)
            v.push_back(r.ms);
        return median(v);
    };
    auto mib = [](const std::vector<Run> &list) {
        std::vector<double> v;
        v.reserve(list.size());
        for (const Run &r : list)
            v.push_back(double(r.peakKb) / 1024.0);
        return median(v);
    };
    std::ostringstream out;
    out << "Time from exec to the picture in the window (question's waiting time left out) and "
           "peak RSS; medians of "
        << rounds << " alternating rounds after a warm-up round, each viewer on the same "
        << viewerCpus << " CPUs, Xvfb " << screenWidth << " x " << screenHeight << " x 24.\n\n";
    out << "| picture | Ravelinth, answered at once | Ravelinth, answered after 0.5 s | feh | "
           "nsxiv |"
           " Ravelinth at once / feh | after 0.5 s / feh |\n|---|---|---|---|---|---|---|\n";
    for (int p = 0; p < count; ++p) {
        out << "| " << label(pictures[p]);
        for (int v = 0; v < viewerCount; ++v) {
            const auto &list = runs[size_t(p)][size_t(v)];
            if (list.empty())
                out << " | not shown";
            else
                out << " | " << format("%.0f ms", ms(list)) << " (" << format("%.0f MiB", mib(list))
                    << ")";
        }
        const auto &f = runs[size_t(p)][feh];
        for (Viewer v : {ours, oursReading}) {
            const auto &o = runs[size_t(p)][v];
            out << " | "
                << (o.empty() || f.empty() ? "-"
                                           : format("%.2fx", ms(o) / ms(f)) + " time, " +
                                                 format("%.2fx", mib(o) / mib(f)) + " RSS");
        }
        out << " |\n";
    }
    out << "\nOur viewer with a 64 x 64 picture (the GL program's baseline): "
        << format("%.0f MiB", mib(baseRuns)) << " peak RSS, " << format("%.0f ms", ms(baseRuns))
        << " to the picture.\n\n";

    out << "What our viewer holds the moment the picture is shown, answered at once (MiB resident, "
           "medians):\n\n| picture";
    for (const char *name : heldNames)
        out << " | " << name;
    out << " | total | peak RSS |\n|---";
    for (int k = 0; k <= heldKindCount + 1; ++k)
        out << "|---";
    out << "|\n";
    for (int p = 0; p < count; ++p) {
        const auto &list = runs[size_t(p)][ours];
        out << "| " << label(pictures[p]);
        double total = 0;
        for (int k = 0; k < heldKindCount; ++k) {
            std::vector<double> v;
            v.reserve(list.size());
            for (const Run &r : list)
                v.push_back(r.heldMiB[k]);
            total += median(v);
            out << " | " << format("%.1f", median(v));
        }
        out << " | " << format("%.1f", total) << " | " << format("%.1f", mib(list)) << " |\n";
    }
    out << "\n";

    out << "Where our time goes, ms from exec (medians; the question's waiting time left out):\n\n";
    out << "| picture, answered";
    for (const char *head : splitHeads)
        out << " | " << head;
    out << " |\n|---";
    for (int c = 0; c < splitColumns; ++c)
        out << "|---";
    out << "|\n";
    for (Viewer v : {ours, oursReading})
        for (int p = 0; p < count; ++p) {
            std::vector<double> cols[splitColumns];
            for (const Run &r : runs[size_t(p)][v]) {
                double values[splitColumns];
                splitOf(r, values);
                for (int c = 0; c < splitColumns; ++c)
                    cols[c].push_back(values[c]);
            }
            out << "| " << label(pictures[p]) << (v == ours ? ", at once" : ", after 0.5 s");
            for (int c = 0; c < splitColumns; ++c)
                out << " | " << format(c == splitColumns - 2 ? "%.0f" : "%.1f", median(cols[c]));
            out << " |\n";
        }

    // The goals, each with the figure that decides it.
    auto line = [&](bool met, const std::string &text) {
        out << "- " << (met ? "met" : "NOT met") << ": " << text << "\n";
    };
    out << "\n";
    std::vector<double> toQuestion;
    for (const auto &perPicture : runs)
        for (const Run &r : perPicture[ours])
            toQuestion.push_back(r.questionMappedMs);
    line(median(toQuestion) <= 19, "question on screen " + format("%.1f ms", median(toQuestion)) +
                                       " after exec (goal 19 ms)");
    const double mostOfFeh[] = {1.15, 1.0, 1.0, 1.15};
    // Peak RSS against feh's, where the picture is large enough to be most of it.
    const double mostRssOfFeh[] = {0, 1.6, 1.3, 0};
    for (Viewer v : {ours, oursReading})
        for (int p = 0; p < count; ++p) {
            const auto &o = runs[size_t(p)][v], &f = runs[size_t(p)][feh],
                       &n = runs[size_t(p)][nsxiv];
            const std::string what =
                label(pictures[p]) + (v == ours ? ", answered at once" : ", answered after 0.5 s");
            if (o.empty() || f.empty() || n.empty()) {
                line(false, what + ": a viewer never showed the picture");
                continue;
            }
            const double r = ms(o) / ms(f);
            const bool ahead = pictures[p].width >= 8192;
            line(ahead ? r < 1.0 : r <= mostOfFeh[p],
                 what + " at " + format("%.2fx", r) + " of feh's time (goal " +
                     (ahead ? std::string("ahead of feh") : format("%.2fx", mostOfFeh[p])) + ")");
            line(ms(o) < ms(n), what + " " + format("%.0f ms", ms(o)) + " against nsxiv's " +
                                    format("%.0f ms", ms(n)) + " (goal: ahead)");
            if (v != ours)
                continue;
            const double pixelsMiB = double(pictureStride(pictures[p].width, pictures[p].bits)) *
                                     pictures[p].height / 1048576.0;
            if (pictures[p].width >= 4096)
                line(mib(o) <= mostRssOfFeh[p] * mib(f),
                     label(pictures[p]) + " peak RSS " + format("%.2fx", mib(o) / mib(f)) +
                         " of feh's (goal " + format("%.1fx", mostRssOfFeh[p]) + ")");
            else
                line(mib(o) <= mib(baseRuns) + 2 * pixelsMiB,
                     label(pictures[p]) + " peak RSS " + format("%.0f MiB", mib(o)) +
                         " against the baseline " + format("%.0f MiB", mib(baseRuns)) +
                         " + twice the pixels " + format("%.0f MiB", 2 * pixelsMiB));
        }
    printf("%s", out.str().c_str());
    std::ofstream(results + "/view.md") << out.str();
    return allShown ? 0 : 1;
}
