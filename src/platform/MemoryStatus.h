#pragma once

#include <cstdint>
#include <string>

// The machine's physical memory in bytes: its total, and what is available
// to programs without swapping (the kernel's estimate).
struct MEMORYSTATUSEX {
    uint64_t ullTotalPhys = 0;
    uint64_t ullAvailPhys = 0;
};

// Reads the figures from a meminfo file (/proc/meminfo): MemTotal, and
// MemAvailable or, on kernels without it, MemFree. Without the file, or
// without a total in it, the figures come from sysinfo. Both zero when
// neither answers.
void GlobalMemoryStatusEx(MEMORYSTATUSEX* pStatus, const std::string& strMemInfo = "/proc/meminfo");

// The figures of a meminfo text; false when it has no MemTotal.
bool ParseMemInfo(const std::string& strText, MEMORYSTATUSEX* pStatus);
