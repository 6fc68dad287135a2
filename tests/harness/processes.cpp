#include "processes.h"

#include "x_harness.h"

#include <dirent.h>

#include <cstdlib>
#include <string>

bool readProcess(pid_t pid, ProcessEntry *entry)
{
    const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // "pid (comm) S ppid pgrp ...": the command name sits in parentheses and
    // may hold anything, spaces and parentheses included.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    const char *field = stat.c_str() + close + 1;
    while (*field == ' ')
        ++field;
    if (*field == '\0')
        return false;
    entry->pid = pid;
    entry->state = *field;
    // After the state, numbers: the parent and the group are the 1st and
    // 2nd, utime and stime the 11th and 12th.
    char *next = const_cast<char *>(field + 1);
    long values[12] = {};
    for (long &value : values) {
        char *end = nullptr;
        value = strtol(next, &end, 10);
        if (end == next)
            return false;
        next = end;
    }
    entry->parent = pid_t(values[0]);
    entry->group = pid_t(values[1]);
    entry->cpuTicks = values[10] + values[11];
    return true;
}

std::vector<ProcessEntry> listProcesses()
{
    std::vector<ProcessEntry> processes;
    DIR *proc = opendir("/proc");
    if (!proc)
        return processes;
    // cppcheck-suppress readdirCalled ; one thread here, and readdir_r is deprecated
    while (const struct dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = strtol(entry->d_name, &end, 10);
        ProcessEntry process;
        if (pid > 0 && *end == '\0' && readProcess(pid_t(pid), &process))
            processes.push_back(process);
    }
    closedir(proc);
    return processes;
}

bool threadWaitsIn(pid_t pid, const char *kernelFunction)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return false;
    bool found = false;
    // cppcheck-suppress readdirCalled ; one thread here, and readdir_r is deprecated
    while (const struct dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.' &&
            readWholeFile(tasks + "/" + entry->d_name + "/wchan") == kernelFunction)
            found = true;
    closedir(dir);
    return found;
}

void PrintTo(const ProcessEntry &p, std::ostream *out)
{
    *out << "pid " << p.pid << " (parent " << p.parent << ", group " << p.group << ", state "
         << p.state << ")";
}
