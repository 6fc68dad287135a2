// The parallel read: byte for byte what the sequential read gives, for any
// worker count and row layout; rows reversed on workers as one by one; a
// short file fails with every worker ended; pipes keep the sequential path;
// workers follow the CPUs this process may use.
#include "exchanged_rows.h"
#include "parallel_read.h"
#include "read_pixels.h"
#include "read_workers.h"
#include "temp_files.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Where the pixel data starts in the test files: not at 0, so that a worker
// that forgot the offset reads the wrong bytes.
const int64_t dataOffset = 54;

// A file of dataOffset header bytes followed by data; removed at the end.
struct DataFile {
    std::string path;
    DataFile(const char *name, const std::vector<uint8_t> &data) : path(tempPath(name))
    {
        std::ofstream out(path, std::ios::binary);
        const std::vector<uint8_t> header(size_t(dataOffset), 0xEE);
        out.write(reinterpret_cast<const char *>(header.data()), std::streamsize(header.size()));
        out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
    }
    ~DataFile() { std::filesystem::remove(path); }
};

// The buffer as the sequential read leaves it; empty when it fails.
std::vector<uint8_t> readSequentially(const std::string &path, int64_t size, const PixelRows &rows,
                                      int64_t chunk)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::vector<uint8_t> out(static_cast<size_t>(size));
    const bool ok = fseek(file, long(dataOffset), SEEK_SET) == 0 &&
                    readPixels(file, out.data(), 0, size, rows, chunk);
    fclose(file);
    return ok ? out : std::vector<uint8_t>();
}

// The same through the parallel read; the buffer starts filled with a value
// the data never has in a row, so that a byte no worker wrote shows.
bool readInParallel(const std::string &path, int64_t size, const PixelRows &rows, int64_t chunk,
                    int workers, std::vector<uint8_t> *out)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    out->assign(size_t(size), 0xA5);
    const bool ok = readPixelsParallel(file, dataOffset, out->data(), size, rows, chunk, workers);
    fclose(file);
    return ok;
}

int threadsOfThisProcess()
{
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

// A joined thread leaves /proc a moment after pthread_join returns.
bool threadsBackTo(int count)
{
    for (int i = 0; i < 200 && threadsOfThisProcess() != count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return threadsOfThisProcess() == count;
}

TEST(ParallelRead, GivesTheSequentialResultByteForByte)
{
    struct Layout {
        int64_t height;
        const char *why;
    };
    // Row counts: one row; fewer than most worker counts; dividing evenly
    // by 2, 7 and 16 and by none of them.
    const Layout layouts[] = {{1, "one row"},          {3, "fewer rows than workers"},
                              {14, "divides by 2, 7"}, {16, "divides by 2, 16"},
                              {21, "divides by 3, 7"}, {17, "divides by none"}};
    int cases = 0;
    for (bool bgr : {true, false})
        // 16 to 31 pixels: every tail length the 16-pixel shuffle kernel
        // leaves to the scalar loop, 0 to 15.
        for (int64_t width = 16; width < 32; ++width)
            for (const Layout &layout : layouts)
                for (int64_t extra : {0, 7}) {
                    const PixelRows rows = rowsOf(width, layout.height, bgr);
                    const int64_t size = rows.stride * rows.height + extra;
                    const DataFile file("slices", patterned(size_t(size)));
                    for (int64_t chunk : {int64_t(5), size}) {
                        const std::vector<uint8_t> want =
                            readSequentially(file.path, size, rows, chunk);
                        ASSERT_EQ(int64_t(want.size()), size);
                        for (int workers : {1, 2, 3, 7, 16}) {
                            SCOPED_TRACE(
                                std::string(bgr ? "24-bit " : "8-bit ") + std::to_string(width) +
                                " x " + std::to_string(layout.height) + " (" + layout.why + ") + " +
                                std::to_string(extra) + ", chunk " + std::to_string(chunk) + ", " +
                                std::to_string(workers) + " workers");
                            std::vector<uint8_t> got;
                            ASSERT_TRUE(
                                readInParallel(file.path, size, rows, chunk, workers, &got));
                            ASSERT_EQ(got, want);
                            ++cases;
                        }
                    }
                }
    EXPECT_EQ(cases, 2 * 16 * 6 * 2 * 2 * 5);
}

// A top-down file's rows turned bottom-up: the plain row-by-row reversal for
// any worker count, rows odd or even, fewer pairs than workers, and rows
// longer than the piece they are exchanged through.
TEST(ParallelRead, RowsReversedOnAnyWorkerCount)
{
    for (int64_t stride : {4, 12, 4096, 4100, 9000})
        for (int64_t rows : {0, 1, 2, 3, 16, 17})
            for (int workers : {1, 2, 3, 7, 16}) {
                SCOPED_TRACE(std::to_string(rows) + " rows of " + std::to_string(stride) +
                             " bytes, " + std::to_string(workers) + " workers");
                // Bytes past the rows, as a larger size field leaves them, stay.
                std::vector<uint8_t> got = patterned(size_t(stride * rows + 5));
                const std::vector<uint8_t> want = turnedBottomUp(got, stride, rows);
                reverseRowsParallel(got.data(), stride, rows, workers);
                ASSERT_EQ(got, want);
            }
}

// Slices of many of the loader's own chunks, whose ends fall anywhere in a
// row or a pixel.
TEST(ParallelRead, LargePictureInTheLoadersChunks)
{
    for (bool bgr : {true, false}) {
        const PixelRows rows = rowsOf(1001, 997, bgr);
        const int64_t size = rows.stride * rows.height + 3;
        const DataFile file("large", patterned(size_t(size)));
        const int64_t chunk = bgr ? pixelChunk : size;
        const std::vector<uint8_t> want = readSequentially(file.path, size, rows, chunk);
        ASSERT_EQ(int64_t(want.size()), size);
        for (int workers : {2, 7, largestPixelWorkers}) {
            SCOPED_TRACE(std::to_string(workers) + " workers, " + (bgr ? "24" : "8") + "-bit");
            std::vector<uint8_t> got;
            ASSERT_TRUE(readInParallel(file.path, size, rows, chunk, workers, &got));
            EXPECT_TRUE(got == want);
        }
    }
}

// The file was long enough when its size was checked and is short when it is
// read: whichever worker meets the end, the read fails and no thread is left.
TEST(ParallelRead, ShortFileFailsWithEveryWorkerEnded)
{
    const PixelRows rows = rowsOf(300, 200, true);
    const int64_t size = rows.stride * rows.height;
    const std::vector<uint8_t> all = patterned(size_t(size));
    // A sanitizer's runtime starts a thread of its own with the first one
    // this process starts: counted after a read that starts some.
    {
        const DataFile whole("whole", all);
        std::vector<uint8_t> got;
        ASSERT_TRUE(readInParallel(whole.path, size, rows, 4096, 2, &got));
    }
    const int before = threadsOfThisProcess();
    // One byte short (the last worker's last chunk), a slice short, and
    // nothing at all (every worker's first read).
    for (int64_t held : {size - 1, size / 2, int64_t(0)})
        for (int workers : {2, 7, 16}) {
            SCOPED_TRACE("holds " + std::to_string(held) + " of " + std::to_string(size) + ", " +
                         std::to_string(workers) + " workers");
            const DataFile file("short", std::vector<uint8_t>(all.begin(), all.begin() + held));
            std::vector<uint8_t> got;
            EXPECT_FALSE(readInParallel(file.path, size, rows, 4096, workers, &got));
            EXPECT_TRUE(threadsBackTo(before));
        }
}

// The loader's own call: a large regular file goes through the workers, a
// short one fails there too; a pipe, which the loader finds is no regular
// file and pread cannot read, is read in order and gives the same bytes.
TEST(ParallelRead, LoadersReadFromFileAndPipe)
{
    const PixelRows rows = rowsOf(2048, 1536, true);
    const int64_t size = rows.stride * rows.height;
    ASSERT_GE(size, 2 * leastPixelSlice);
    const std::vector<uint8_t> data = patterned(size_t(size));
    const DataFile file("whole", data);
    const std::vector<uint8_t> want = readSequentially(file.path, size, rows, pixelChunk);
    ASSERT_EQ(int64_t(want.size()), size);

    FILE *stream = fopen(file.path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(fseek(stream, long(dataOffset), SEEK_SET), 0);
    std::vector<uint8_t> got(static_cast<size_t>(size));
    EXPECT_TRUE(readPixelData(stream, true, dataOffset, got.data(), 0, size, rows, pixelChunk));
    fclose(stream);
    EXPECT_TRUE(got == want);

    const DataFile shortFile("cut", std::vector<uint8_t>(data.begin(), data.end() - 1));
    stream = fopen(shortFile.path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(fseek(stream, long(dataOffset), SEEK_SET), 0);
    EXPECT_FALSE(readPixelData(stream, true, dataOffset, got.data(), 0, size, rows, pixelChunk));
    fclose(stream);

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        // The pipe starts where the pixel data does, as after the loader's seek.
        for (size_t at = 0; at < data.size();) {
            const ssize_t n = write(ends[1], data.data() + at, data.size() - at);
            if (n <= 0)
                break;
            at += size_t(n);
        }
        close(ends[1]);
    });
    stream = fdopen(ends[0], "rb");
    ASSERT_NE(stream, nullptr);
    got.assign(size_t(size), 0);
    EXPECT_TRUE(readPixelData(stream, false, dataOffset, got.data(), 0, size, rows, pixelChunk));
    fclose(stream);
    writer.join();
    EXPECT_TRUE(got == want);
}

TEST(ParallelRead, WorkersFollowTheCpusThisProcessMayUse)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const int cpus = CPU_COUNT(&all);
    EXPECT_EQ(usableCpus(), cpus);
    EXPECT_EQ(pixelWorkersFor(2 * leastPixelSlice - 1), 1);
    EXPECT_EQ(pixelWorkersFor(2 * leastPixelSlice), std::min(cpus, 2));
    EXPECT_EQ(pixelWorkersFor(3 * leastPixelSlice + 1), std::min(cpus, 3));
    EXPECT_EQ(pixelWorkersFor(int64_t(1) << 30), std::min(cpus, largestPixelWorkers));

    // As under taskset -c with one CPU: no thread at all.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int onOne = usableCpus();
    const int workersOnOne = pixelWorkersFor(int64_t(1) << 30);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(onOne, 1);
    EXPECT_EQ(workersOnOne, 1);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool underSanitizer = true;
#else
const bool underSanitizer = false;
#endif

void *doNothing(void *)
{
    return nullptr;
}

long virtualBytes()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0;
    in >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// No thread can start (the address space is too small for its stack): the
// caller reads every slice itself, with the same result.
TEST(ParallelRead, CallerDoesTheShareOfAThreadThatCannotStart)
{
    if (underSanitizer)
        GTEST_SKIP() << "the sanitizers' runtimes need address space of their own";
    const PixelRows rows = rowsOf(333, 101, true);
    const int64_t size = rows.stride * rows.height + 5;
    const DataFile file("nothreads", patterned(size_t(size)));
    const std::vector<uint8_t> want = readSequentially(file.path, size, rows, 1000);
    ASSERT_EQ(int64_t(want.size()), size);
    std::vector<uint8_t> got(size_t(size), 0xA5);
    FILE *stream = fopen(file.path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);

    const pid_t child = fork();
    if (child == 0) {
        // Room for nothing as large as a thread's stack.
        const rlimit limit = {rlim_t(virtualBytes() + (1 << 20)), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        // Stacks of threads that ended earlier are kept for reuse; threads
        // that are never joined use them up.
        int probes = 0;
        pthread_t probe;
        while (pthread_create(&probe, nullptr, doNothing, nullptr) == 0)
            if (++probes == 1000)
                _exit(4);
        const bool ok = readPixelsParallel(stream, dataOffset, got.data(), size, rows, 1000, 7);
        _exit(ok && got == want ? 0 : 1);
    }
    fclose(stream);
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4)
        GTEST_SKIP() << "a thread started in spite of the address-space limit";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no limit could be set; 1: wrong bytes or a failure";
}

}  // namespace
