/*
 * Takes snapshots of a thread's clocks and turns the difference between two of them into the share
 * of time slept.
 */
#include "platform/ThreadTimes.h"

#include <algorithm>
#include <sys/resource.h>
#include <time.h>

namespace {

int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

CThreadTimes CThreadTimes::Now() {
    CThreadTimes times;
    struct timespec wall;
    struct timespec cpu;
    struct rusage usage;
    // One failed clock discards all, leaving zeros that SleptShareSince answers with -1.
    if (::clock_gettime(CLOCK_MONOTONIC, &wall) != 0 ||
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) != 0 ||
        ::getrusage(RUSAGE_THREAD, &usage) != 0) {
        return {};
    }
    times.nWallNs = Nanoseconds(wall);
    times.nCpuNs = Nanoseconds(cpu);
    times.nPreempted = usage.ru_nivcsw;
    return times;
}

double CThreadTimes::SleptShareSince(const CThreadTimes& start) const {
    const int64_t nWall = nWallNs - start.nWallNs;
    if (start.nWallNs == 0 || nWallNs == 0 || nWall <= 0 || nPreempted != start.nPreempted) {
        return -1;
    }
    // With 10 ms passed and 4 ms of CPU time, 6 ms were slept, giving 0.6; small clock differences
    // cannot push it below 0.
    const int64_t nSlept = std::max<int64_t>(nWall - (nCpuNs - start.nCpuNs), 0);
    return static_cast<double>(nSlept) / static_cast<double>(nWall);
}
