// The share of a thread's time slept between two readings of its clocks.

#include "platform/ThreadTimes.h"

#include <gtest/gtest.h>

namespace {

TEST(ThreadTimes, SleptShareIsTheTimeNotOnACpu) {
    struct Case {
        const char* pszName;
        CThreadTimes start;
        CThreadTimes end;
        double dExpected;
    } cases[] = {
        {"ran throughout", {1000, 500, 3}, {2000, 1500, 3}, 0.0},
        {"slept three quarters", {1000, 500, 3}, {5000, 1500, 3}, 0.75},
        {"slept throughout", {1000, 500, 3}, {2000, 500, 3}, 1.0},
        // The CPU clock may run a little ahead of the wall clock's reading.
        {"CPU time beyond the time", {1000, 500, 3}, {2000, 1600, 3}, 0.0},
        // It also waited for a CPU: no measure of its sleep.
        {"preempted", {1000, 500, 3}, {5000, 1500, 4}, -1.0},
        {"no time", {1000, 500, 3}, {1000, 500, 3}, -1.0},
        {"clocks unread at the start", {}, {5000, 1500, 3}, -1.0},
        {"clocks unread at the end", {1000, 500, 3}, {}, -1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.end.SleptShareSince(c.start), c.dExpected) << c.pszName;
    }
}

TEST(ThreadTimes, ReadingsOfTheCallingThreadMoveForward) {
    const CThreadTimes start = CThreadTimes::Now();
    const CThreadTimes end = CThreadTimes::Now();
    EXPECT_GT(start.nWallNs, 0);
    EXPECT_GE(end.nWallNs, start.nWallNs);
    EXPECT_GE(end.nCpuNs, start.nCpuNs);
    EXPECT_GE(end.nPreempted, start.nPreempted);
}

} // namespace
