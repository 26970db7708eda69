#pragma once

#include <string>

// How many CPUs this process may keep busy at once: the CPUs of its
// affinity mask, capped by the CPU quota of its control group (cgroup v2's
// cpu.max, or v1's CFS quota, in the group and each group above it),
// rounded up; at least 1.
int CountUsableCpus();

// The same from a /proc/self/cgroup file, the root of the cgroup file
// systems and the size of the affinity mask (for tests: fake trees).
int CountUsableCpus(const std::string& strSelfCgroup, const std::string& strCgroupRoot,
                    int nAffinityCpus);
