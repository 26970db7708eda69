// The CPUs a process may use: its affinity mask, capped by its control
// group's quota, in fake /proc/self/cgroup files and cgroup trees.

#include "platform/UsableCpus.h"

#include "support/CTempTree.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(UsableCpus, TheAffinityMaskCappedByTheQuotaOfTheGroupOrAnyAbove) {
    struct Case {
        const char* pszName;
        const char* pszSelf; // the /proc/self/cgroup lines
        // Each pair is a path below the fake cgroup root and the text written to it.
        std::vector<std::pair<std::string, std::string>> files;
        int nAffinity;
        int nExpected;
    };
    // The quota divided by its period is rounded up, with one CPU as the least answer: 150000 /
    // 100000 = 1.5 expects 2, 250000 / 100000 = 2.5 expects 3, and 1000 / 100000 = 0.01 expects 1.
    // The group /a/b has no limit of its own ("max"), so its 3 can only come from /a.
    const Case cases[] = {
        {"no group files", "", {}, 15, 15},
        {"an affinity mask of 2",
         "0::/user.slice\n",
         {{"user.slice/cpu.max", "max 100000\n"}},
         2,
         2},
        {"v2: a quota of 1.5 CPUs", "0::/app\n", {{"app/cpu.max", "150000 100000\n"}}, 15, 2},
        {"v2: a quota of one CPU", "0::/app\n", {{"app/cpu.max", "100000 100000\n"}}, 15, 1},
        {"v2: the parent's quota counts",
         "0::/a/b\n",
         {{"a/cpu.max", "300000 100000\n"}, {"a/b/cpu.max", "max 100000\n"}},
         15,
         3},
        {"v2: the mask below the quota", "0::/app\n", {{"app/cpu.max", "800000 100000\n"}}, 4, 4},
        {"v2: a tiny quota is still one CPU",
         "0::/app\n",
         {{"app/cpu.max", "1000 100000\n"}},
         8,
         1},
        {"v1: the cpu controller's CFS quota",
         "4:memory:/x\n2:cpu,cpuacct:/job\n",
         {{"cpu,cpuacct/job/cpu.cfs_quota_us", "250000\n"},
          {"cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
         15,
         3},
        {"v1: no quota (-1)",
         "1:cpu:/\n",
         {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
         6,
         6},
        {"v1: another controller's files do not count",
         "4:memory:/x\n",
         {{"memory/x/cpu.cfs_quota_us", "100000\n"}, {"memory/x/cpu.cfs_period_us", "100000\n"}},
         6,
         6},
        {"no mask at all", "", {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A new tree for each case, so that a quota file of one case cannot cap the next.
        CTempTree tree;
        tree.MakeDir("cgroup");
        for (const auto& [strPath, strText] : c.files) {
            // An ofstream creates no folders, so the nested path has to be made before the text is
            // written.
            tree.MakeFile("cgroup/" + strPath, 0);
            std::ofstream(tree.Sub("cgroup/" + strPath)) << strText;
        }
        tree.MakeFile("self", 0);
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the count reads it.
        std::ofstream(tree.Sub("self")) << c.pszSelf;
        EXPECT_EQ(CountUsableCpus(tree.Sub("self"), tree.Sub("cgroup"), c.nAffinity), c.nExpected);
    }
}

TEST(UsableCpus, ThisProcessMayUseAtLeastOneAndNoMoreThanTheMachineHas) {
    const int nCpus = CountUsableCpus();
    EXPECT_GE(nCpus, 1);
    // hardware_concurrency may return 0 when the number is not known; the 1 keeps this upper bound
    // from contradicting the lower one.
    EXPECT_LE(nCpus, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

} // namespace
