#pragma once
// The process's resident memory as the kernel tells it, and a peak of it that starts anew: the
// benchmarks give what a step took at its height, not what stayed.
#include <fstream>
#include <string>

#include <malloc.h>

// A value of /proc/self/status in kB ("VmHWM", "VmRSS").
inline long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// Starts a new peak of the resident set (VmHWM); returns the resident set now, after the heap
// gave what it holds free back to the system.
inline long StartPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKilobytes("VmRSS");
}
