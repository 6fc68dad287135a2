// Times every contender on pictures from 640 x 480 to 16384 x 16384, one
// fresh process per load, and prints one table of medians as ratios to the
// plain floor of the same run, with peak resident memory.
//
//   bench_loads [--smoke] WORKDIR RESULTDIR
//
// Pictures are written to WORKDIR one at a time and removed once timed.
// RESULTDIR receives loads.md (the table and the goals) and loads.dat (for
// the plot). --smoke runs each contender once on two tiny pictures, as a
// check that all of them still produce the right pixels.
#include "bench_picture.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Contender {
    const char *name;
    const char *program;
    const char *option;  // or null
    int cpus;            // run on the first this many CPUs (taskset -c); 0: all of them
};

// The floor comes first: every other figure is a ratio to it. Our loader
// runs on all CPUs and, through taskset, on 1 (the sequential read), 2 and 4.
const Contender contenders[] = {
    {"floor", "load_floor", nullptr, 0},
    {"ours", "load_ours", nullptr, 0},
    {"floor, huge pages", "load_floor", "--huge-pages", 0},
    {"SDL_LoadBMP", "load_sdl", nullptr, 0},
    {"stbi_load", "load_stb", nullptr, 0},
    {"ours, 1 CPU", "load_ours", nullptr, 1},
    {"ours, 2 CPUs", "load_ours", nullptr, 2},
    {"ours, 4 CPUs", "load_ours", nullptr, 4},
};
const int contenderCount = int(sizeof contenders / sizeof contenders[0]);
const int floorIndex = 0, oursIndex = 1, hugeIndex = 2, sdlIndex = 3, stbIndex = 4, ours1Index = 5,
          ours2Index = 6, ours4Index = 7;

// The CPUs this process may use, in order.
std::vector<int> usableCpuList()
{
    std::vector<int> list;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                list.push_back(cpu);
    return list;
}

// A contender that asks for more CPUs than there are is left out.
bool runnable(const Contender &c)
{
    return c.cpus <= int(usableCpuList().size());
}

struct Size {
    int width, height, repetitions;
};

const Size fullSizes[] = {{640, 480, 7},   {1920, 1080, 7}, {3001, 2001, 7},
                          {4096, 4096, 7}, {8192, 8192, 7}, {16384, 16384, 5}};
const Size smokeSizes[] = {{5, 3, 1}, {641, 480, 1}};
const Size idleSizes[] = {{4096, 4096, 3}, {8192, 8192, 3}};
const int idleSeconds = 3;

struct Result {
    std::vector<int64_t> ns;
    long peakKb = 0;
    std::string wrong;  // why, when any run gave wrong pixels
};

struct Row {
    int bits, width, height;
    int64_t bytes;
    std::array<Result, contenderCount> results;
};

// Runs one load in a fresh process; false when it could not be run.
bool runOnce(const std::string &program, const Contender &c, const std::string &picture, int bits,
             int64_t *ns, long *peakKb, std::string *wrong)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string bitsText = std::to_string(bits);
    // cppcheck-suppress variableScope ; argv points into it until the spawn below
    std::string cpuList;
    std::vector<char *> argv;
    if (c.cpus > 0) {
        const std::vector<int> cpus = usableCpuList();
        for (int i = 0; i < c.cpus; ++i)
            cpuList += (i ? "," : "") + std::to_string(cpus[size_t(i)]);
        for (const char *word : {"taskset", "-c"})
            argv.push_back(const_cast<char *>(word));
        argv.push_back(const_cast<char *>(cpuList.c_str()));
    }
    for (const std::string *word : {&program, &picture, &bitsText})
        argv.push_back(const_cast<char *>(word->c_str()));
    if (c.option)
        argv.push_back(const_cast<char *>(c.option));
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    *peakKb = std::max(*peakKb, usage.ru_maxrss);
    long long elapsed = -1;
    std::string verdict;
    std::istringstream result(text);
    if (!(result >> elapsed >> verdict) || elapsed < 0) {
        *wrong = "no result (exit status " + std::to_string(status) + ")";
        return true;
    }
    *ns = elapsed;
    if (verdict != "ok" || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const size_t at = text.find("wrong");
        *wrong = at == std::string::npos ? text : text.substr(at);
        while (!wrong->empty() && wrong->back() == '\n')
            wrong->pop_back();
    }
    return true;
}

// Reads the file once, so that every contender finds it in the page cache.
void warm(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    static char buffer[1 << 20];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

std::string format(const char *pattern, double value)
{
    char text[64];
    snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string milliseconds(int64_t ns)
{
    const double ms = double(ns) / 1e6;
    return format(ms < 10 ? "%.2f ms" : ms < 100 ? "%.1f ms" : "%.0f ms", ms);
}

double ratio(const Row &row, int index)
{
    return double(median(row.results[index].ns)) / double(median(row.results[floorIndex].ns));
}

bool believed(const Row &row, int index)
{
    return row.results[index].wrong.empty() && !row.results[index].ns.empty();
}

std::string cell(const Row &row, int index)
{
    if (!runnable(contenders[index]))
        return "-";
    if (!believed(row, index))
        return "wrong pixels";
    return format("%.2fx", ratio(row, index));
}

std::string mib(double bytes)
{
    return format(bytes < 10 * 1048576.0 ? "%.2f MiB" : "%.0f MiB", bytes / 1048576.0);
}

std::string table(const std::vector<Row> &rows)
{
    std::ostringstream out;
    out << "| picture | pixel data | floor: fopen + fread | ours, all " << usableCpuList().size()
        << " CPUs | floor, huge pages | SDL_LoadBMP | stbi_load | ours, 1 CPU | ours, 2 CPUs"
           " | ours, 4 CPUs | peak RSS, ours |\n";
    out << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Row &row : rows) {
        out << "| " << row.bits << "-bit " << row.width << " x " << row.height << " | "
            << mib(double(row.bytes)) << " | ";
        if (believed(row, floorIndex)) {
            const int64_t ns = median(row.results[floorIndex].ns);
            out << milliseconds(ns) << ", " << format("%.2f GB/s", double(row.bytes) / double(ns));
        } else {
            out << "wrong pixels";
        }
        for (int i = 1; i < contenderCount; ++i)
            out << " | " << (believed(row, floorIndex) ? cell(row, i) : "-");
        const double over = double(row.results[oursIndex].peakKb) * 1024.0 - double(row.bytes);
        out << " | pixels + " << mib(over) << " |\n";
    }
    return out.str();
}

std::string idleTable(const std::vector<Row> &rows)
{
    std::ostringstream out;
    out << "| after " << idleSeconds << " s idle before each load | floor: fopen + fread"
        << " | ours | floor, huge pages |\n|---|---|---|---|\n";
    for (const Row &row : rows) {
        out << "| " << row.bits << "-bit " << row.width << " x " << row.height << " | "
            << (believed(row, floorIndex) ? milliseconds(median(row.results[floorIndex].ns))
                                          : "wrong pixels");
        for (int i : {oursIndex, hugeIndex})
            out << " | " << (believed(row, floorIndex) ? cell(row, i) : "-");
        out << " |\n";
    }
    return out.str();
}

std::string thpMode()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(in, text);
    const size_t open = text.find('['), close = text.find(']');
    return open != std::string::npos && close > open ? text.substr(open + 1, close - open - 1)
                                                     : "unavailable";
}

const Row *findRow(const std::vector<Row> &rows, int bits, int width, int height)
{
    for (const Row &row : rows)
        if (row.bits == bits && row.width == width && row.height == height)
            return &row;
    return nullptr;
}

// The goals of the load on every core.
std::string cpuGoals(const std::vector<Row> &rows)
{
    std::ostringstream out;
    auto line = [&](bool met, const std::string &text) {
        out << "- " << (met ? "met" : "NOT met") << ": " << text << "\n";
    };
    const std::string all = std::to_string(usableCpuList().size()) + " CPUs";
    struct Goal {
        int bits, index;
        double most;
        const char *on;
    };
    const Goal targets[] = {{24, oursIndex, 0.30, nullptr},
                            {24, ours4Index, 0.45, "4 CPUs"},
                            {24, ours2Index, 0.75, "2 CPUs"},
                            {8, oursIndex, 0.35, nullptr}};
    for (const Goal &goal : targets)
        for (int side : {8192, 16384}) {
            const Row *row = findRow(rows, goal.bits, side, side);
            if (!row || !runnable(contenders[goal.index]))
                continue;
            const std::string on = goal.on ? goal.on : all;
            const std::string what = std::to_string(goal.bits) + "-bit " + std::to_string(side) +
                                     " x " + std::to_string(side) + " on " + on;
            if (!believed(*row, goal.index) || !believed(*row, floorIndex)) {
                line(false, what + ": wrong pixels");
                continue;
            }
            line(ratio(*row, goal.index) <= goal.most,
                 what + " at " + format("%.2fx", ratio(*row, goal.index)) + " of the floor (goal " +
                     format("%.2fx", goal.most) + ")");
        }
    // From 4096 x 4096 up at most half the floor; below, never slower than
    // the sequential read (ours on 1 CPU). Equal runs of the same code differ
    // by a few per cent here, so 5 % is allowed for.
    double worstLarge = 0, worstSmall = 0;
    std::string largeAt, smallAt;
    for (const Row &row : rows) {
        if (!believed(row, floorIndex) || !believed(row, oursIndex) || !believed(row, ours1Index))
            continue;
        const std::string at = std::to_string(row.bits) + "-bit " + std::to_string(row.width) +
                               " x " + std::to_string(row.height);
        if (row.width >= 4096 && row.height >= 4096) {
            if (ratio(row, oursIndex) > worstLarge) {
                worstLarge = ratio(row, oursIndex);
                largeAt = at;
            }
        } else if (ratio(row, oursIndex) / ratio(row, ours1Index) > worstSmall) {
            worstSmall = ratio(row, oursIndex) / ratio(row, ours1Index);
            smallAt = at;
        }
    }
    line(worstLarge <= 0.5, "from 4096 x 4096 up on " + all + " at most " +
                                format("%.2fx", worstLarge) + " of the floor (at " + largeAt +
                                "; goal 0.5x)");
    line(worstSmall <= 1.05, "below 4096 x 4096 on " + all + " at most " +
                                 format("%.2fx", worstSmall) + " of the time on 1 CPU (at " +
                                 smallAt + "; goal: never slower, 1.05x allowed for noise)");
    return out.str();
}

// Each goal of the loader, met or not, with the figure that decides it.
std::string goals(const std::vector<Row> &rows, const std::vector<Row> &idle)
{
    std::ostringstream out;
    auto line = [&](bool met, const std::string &text) {
        out << "- " << (met ? "met" : "NOT met") << ": " << text << "\n";
    };
    double worst24 = 0, worst8 = 0, worstOverMiB = 0;
    bool beatsPeers = true, allRight = true;
    std::string worst24At, worst8At, peersAt;
    // The single-threaded goals are the sequential read's: ours on 1 CPU.
    for (const Row &row : rows) {
        for (int i = 0; i < contenderCount; ++i)
            allRight = allRight && (!runnable(contenders[i]) || believed(row, i));
        if (!believed(row, floorIndex) || !believed(row, ours1Index))
            continue;
        const std::string at = std::to_string(row.width) + " x " + std::to_string(row.height);
        worstOverMiB = std::max(
            worstOverMiB,
            (double(row.results[oursIndex].peakKb) * 1024.0 - double(row.bytes)) / 1048576.0);
        double &worst = row.bits == 24 ? worst24 : worst8;
        if (ratio(row, ours1Index) > worst) {
            worst = ratio(row, ours1Index);
            (row.bits == 24 ? worst24At : worst8At) = at;
        }
        for (int peer : {sdlIndex, stbIndex})
            if (row.bits == 24 && believed(row, peer) && ratio(row, ours1Index) >= ratio(row, peer))
                peersAt += " " + at + " (" + contenders[peer].name + ")";
    }
    beatsPeers = peersAt.empty();
    line(allRight, "every contender produced the right pixels in every run");

    const Row *big = findRow(rows, 24, 8192, 8192);
    const Row *bigIdle = findRow(idle, 24, 8192, 8192);
    if (big && believed(*big, oursIndex)) {
        const std::string thp = thpMode();
        const bool available = thp == "always" || thp == "madvise";
        std::string text = "24-bit 8192 x 8192 at " + format("%.2fx", ratio(*big, oursIndex)) +
                           " of the floor; goal 0.6x where transparent huge pages are available"
                           " (here: " +
                           thp + ")";
        if (believed(*big, hugeIndex))
            text += "; a huge-page buffer gives " + format("%.2fx", ratio(*big, hugeIndex)) +
                    " back to back";
        if (bigIdle && believed(*bigIdle, hugeIndex))
            text += " and " + format("%.2fx", ratio(*bigIdle, hugeIndex)) + " after " +
                    std::to_string(idleSeconds) + " s idle";
        line(!available || ratio(*big, oursIndex) <= 0.6, text);
    }
    line(worst24 <= 1.10, "24-bit on 1 CPU at most " + format("%.2fx", worst24) +
                              " of the floor (at " + worst24At +
                              "; goal 1.10x at every size without huge pages)");
    line(beatsPeers, beatsPeers
                         ? "24-bit on 1 CPU faster than SDL_LoadBMP and stbi_load at every size"
                         : "24-bit on 1 CPU not faster than a peer at" + peersAt);
    line(worst8 <= 1.0, "8-bit on 1 CPU at most " + format("%.2fx", worst8) + " of the floor (at " +
                            worst8At + "; goal 1.0x)");
    out << cpuGoals(rows);
    line(worstOverMiB * 1048576.0 <= 8e6, "peak resident memory at most the pixel bytes + " +
                                              format("%.1f MiB", worstOverMiB) + " (goal 8 MB)");
    return out.str();
}

// Times every contender in list on one picture, written to work first and
// removed afterwards; pause seconds of sleep before each load.
bool measure(const std::string &work, int bits, const Size &size, const std::vector<int> &list,
             int pause, Row *row)
{
    *row = Row{bits, size.width, size.height, pictureStride(size.width, bits) * size.height, {}};
    const std::string path = work + "/bench-" + std::to_string(bits) + "-" +
                             std::to_string(size.width) + "x" + std::to_string(size.height) +
                             ".bmp";
    fprintf(stderr, "%d-bit %d x %d%s:", bits, size.width, size.height, pause ? ", paused" : "");
    if (!writeBenchPicture(path, size.width, size.height, bits)) {
        fprintf(stderr, " cannot write %s\n", path.c_str());
        remove(path.c_str());
        return false;
    }
    warm(path);
    const std::string dir = programDir();
    for (int r = 0; r < size.repetitions; ++r) {
        // Each repetition starts with another contender, so that none is
        // always the one that runs right after another's large free.
        for (size_t k = 0; k < list.size(); ++k) {
            const int i = list[(k + size_t(r)) % list.size()];
            const Contender &c = contenders[i];
            Result &result = row->results[i];
            int64_t ns = 0;
            std::string wrong;
            if (pause)
                sleep(unsigned(pause));
            if (!runOnce(dir + "/" + c.program, c, path, bits, &ns, &result.peakKb, &wrong)) {
                fprintf(stderr, " cannot run %s\n", c.program);
                remove(path.c_str());
                return false;
            }
            if (!wrong.empty() && result.wrong.empty())
                result.wrong = wrong;
            if (wrong.empty())
                result.ns.push_back(ns);
        }
        fprintf(stderr, " %d", r + 1);
    }
    fprintf(stderr, "\n");
    remove(path.c_str());
    for (int i : list)
        if (!row->results[i].wrong.empty())
            fprintf(stderr, "  %s: %s\n", contenders[i].name, row->results[i].wrong.c_str());
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    BenchArguments args;
    if (!parseBenchArguments(argc, argv, &args))
        return 2;
    const bool smoke = args.smoke;
    const std::string &work = args.work, &results = args.results;
    const std::vector<Size> sizes = runList(args, fullSizes, smokeSizes);

    std::vector<int> everyone;
    everyone.reserve(contenderCount);
    for (int i = 0; i < contenderCount; ++i)
        if (runnable(contenders[i]))
            everyone.push_back(i);
    std::vector<Row> rows, idle;
    for (int bits : {24, 8})
        for (const Size &size : sizes) {
            Row row;
            if (!measure(work, bits, size, everyone, 0, &row))
                return 1;
            rows.push_back(row);
        }
    // A viewer loads once, long after memory was last freed; huge pages
    // behave differently then, so they are timed that way too.
    if (!smoke)
        for (const Size &size : idleSizes) {
            Row row;
            if (!measure(work, 24, size, {floorIndex, oursIndex, hugeIndex}, idleSeconds, &row))
                return 1;
            idle.push_back(row);
        }

    // Tiny pictures time process start-up, not loading: no goals for them.
    std::string text = table(rows);
    if (!smoke)
        text += "\n" + idleTable(idle) + "\n" + goals(rows, idle);
    printf("%s", text.c_str());
    std::ofstream(results + "/loads.md") << text;

    // Throughput against size, one line per picture, for the plot.
    std::ofstream data(results + "/loads.dat");
    data << "# bits width height MiB then GB/s of:";
    for (const Contender &c : contenders)
        data << " " << c.program << (c.option ? c.option : "")
             << (c.cpus ? "@" + std::to_string(c.cpus) : "");
    data << "\n";
    for (const Row &row : rows) {
        data << row.bits << " " << row.width << " " << row.height << " "
             << double(row.bytes) / 1048576.0;
        for (int i = 0; i < contenderCount; ++i)
            data << " "
                 << (believed(row, i) ? double(row.bytes) / double(median(row.results[i].ns))
                                      : 0.0);
        data << "\n";
    }

    // Timing goals are for the reader of the table; the exit status only
    // insists that every contender's pixels were right.
    bool allRight = true;
    for (const Row &row : rows)
        for (int i = 0; i < contenderCount; ++i)
            allRight = allRight && (!runnable(contenders[i]) || believed(row, i));
    for (const Row &row : idle)
        for (int i = 0; i < contenderCount; ++i)
            allRight = allRight && row.results[i].wrong.empty();
    return allRight ? 0 : 1;
}
