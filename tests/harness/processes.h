// The machine's processes as /proc shows them, for the tests that check what
// a program leaves running and what it does meanwhile.
#ifndef RAVELINTH_PROCESSES_H
#define RAVELINTH_PROCESSES_H

#include <sys/types.h>

#include <ostream>
#include <vector>

struct ProcessEntry {
    pid_t pid = -1;
    pid_t parent = -1;
    pid_t group = -1;
    char state = '?';
    long cpuTicks = -1;  // processor time used so far, utime + stime
};

// One process from /proc/PID/stat; false once it has gone.
bool readProcess(pid_t pid, ProcessEntry *entry);
// Every process on the machine.
std::vector<ProcessEntry> listProcesses();

// True when one of the process's threads sleeps in the kernel function named
// (its wchan): "wait_for_partner" is the open of a FIFO that waits for its
// other end.
bool threadWaitsIn(pid_t pid, const char *kernelFunction);

void PrintTo(const ProcessEntry &p, std::ostream *out);

#endif
