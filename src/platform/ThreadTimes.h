#pragma once

#include <cstdint>

// The calling thread's clocks at one moment: the time, its CPU time and
// how often the scheduler took the CPU from it. Two of them tell how much
// of the time between the thread slept (waited for a device, as a rule)
// rather than ran.
struct CThreadTimes {
    int64_t nWallNs = 0;
    int64_t nCpuNs = 0;
    long nPreempted = 0;

    static CThreadTimes Now();
    // The share of the time since start that the thread slept, 0 to 1; -1
    // when it was preempted in between (it then also waited for a CPU, which
    // is no sleep), or when the clocks could not be read.
    double SleptShareSince(const CThreadTimes& start) const;
};
