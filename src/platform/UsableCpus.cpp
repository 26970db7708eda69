/*
 * Works out how many CPUs the process may use by taking the smaller of its affinity count and its
 * tightest cgroup CPU quota. The parameterless entry point gets the affinity count and passes it,
 * with the system paths, to the overload that parses the cgroup file. Each quota reader returns
 * infinity when it finds no limit, so results combine with a plain minimum.
 */
#include "platform/UsableCpus.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sched.h>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The CPUs a quota of nQuota microseconds per nPeriod allows; infinity for
// no quota.
double QuotaCpus(long long nQuota, long long nPeriod) {
    return nQuota > 0 && nPeriod > 0 ? static_cast<double>(nQuota) / static_cast<double>(nPeriod)
                                     : std::numeric_limits<double>::infinity();
}

// strGroup and every group above it, up to the root ("/").
std::vector<std::string> GroupAndParents(std::string strGroup) {
    std::vector<std::string> groups;
    while (!strGroup.empty() && strGroup != "/") {
        groups.push_back(strGroup);
        // Keeps at least the leading slash: "/a/b" becomes "/a", then "/", which ends the loop.
        strGroup.erase(std::max<size_t>(strGroup.rfind('/'), 1));
    }
    groups.emplace_back("/");
    return groups;
}

// cgroup v2: "max 100000" or "150000 100000".
double V2QuotaCpus(const std::string& strDir) {
    std::ifstream in(strDir + "/cpu.max");
    std::string strQuota;
    long long nPeriod = 0;
    // "max" still needs a readable period after it; a missing or malformed file counts as no
    // limit.
    if (!(in >> strQuota >> nPeriod) || strQuota == "max") {
        return std::numeric_limits<double>::infinity();
    }
    return QuotaCpus(std::atoll(strQuota.c_str()), nPeriod);
}

// cgroup v1: cpu.cfs_quota_us (-1 for none) and cpu.cfs_period_us.
double V1QuotaCpus(const std::string& strDir) {
    std::ifstream quota(strDir + "/cpu.cfs_quota_us");
    std::ifstream period(strDir + "/cpu.cfs_period_us");
    long long nQuota = -1;
    long long nPeriod = 0;
    if (!(quota >> nQuota) || !(period >> nPeriod)) {
        return std::numeric_limits<double>::infinity();
    }
    return QuotaCpus(nQuota, nPeriod);
}

// Compares whole comma-separated names, so "cpuset" or "cpuacct" does not pass for "cpu".
bool HasController(const std::string& strControllers, const std::string& strName) {
    std::istringstream in(strControllers);
    std::string strOne;
    while (std::getline(in, strOne, ',')) {
        if (strOne == strName) {
            return true;
        }
    }
    return false;
}

} // namespace

int CountUsableCpus(const std::string& strSelfCgroup, const std::string& strCgroupRoot,
                    int nAffinityCpus) {
    // Stays infinite if the cgroup file cannot be read, leaving the affinity count to decide.
    double dQuota = std::numeric_limits<double>::infinity();
    std::ifstream in(strSelfCgroup);
    std::string strLine;
    // Lines of "hierarchy:controllers:path"; cgroup v2's is "0::path".
    while (std::getline(in, strLine)) {
        const size_t nFirst = strLine.find(':');
        const size_t nSecond = nFirst == std::string::npos ? nFirst : strLine.find(':', nFirst + 1);
        if (nSecond == std::string::npos) {
            continue;
        }
        const std::string strControllers = strLine.substr(nFirst + 1, nSecond - nFirst - 1);
        const std::string strGroup = strLine.substr(nSecond + 1);
        // A parent's quota also binds its children, so the smallest on the way up counts.
        for (const std::string& strDir : GroupAndParents(strGroup)) {
            const std::string strSub = strDir == "/" ? "" : strDir;
            if (strLine.starts_with("0::")) {
                dQuota = std::min(dQuota, V2QuotaCpus(strCgroupRoot + strSub));
            } else if (HasController(strControllers, "cpu")) {
                // The controller's directory may have either name; an absent one yields infinity
                // and drops out.
                dQuota = std::min({dQuota, V1QuotaCpus(strCgroupRoot + "/cpu" + strSub),
                                   V1QuotaCpus(strCgroupRoot + "/cpu,cpuacct" + strSub)});
            }
        }
    }
    int nCpus = std::max(1, nAffinityCpus);
    if (std::isfinite(dQuota)) {
        // A quota of 150000 per 100000 gives 1.5, hence 2 CPUs. The small subtraction keeps
        // rounding error just above a whole number from adding a CPU.
        nCpus = std::min(nCpus, std::max(1, static_cast<int>(std::ceil(dQuota - 1e-9))));
    }
    return nCpus;
}

int CountUsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // hardware_concurrency may return 0, which the overload raises to 1.
    const int nAffinity = ::sched_getaffinity(0, sizeof set, &set) == 0
                              ? CPU_COUNT(&set)
                              : static_cast<int>(std::thread::hardware_concurrency());
    return CountUsableCpus("/proc/self/cgroup", "/sys/fs/cgroup", nAffinity);
}
