/*
 * Fills the memory figures from the meminfo text when it yields a total, and otherwise from the
 * sysinfo call. The status is reset first, so a failure of both sources leaves zeros and not old
 * values.
 */
#include "platform/MemoryStatus.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <sys/sysinfo.h>

namespace {

// The value of a "Name:   1234 kB" line, in bytes.
std::optional<uint64_t> FindKilobytes(const std::string& strText, const std::string& strName) {
    std::istringstream lines(strText);
    std::string strLine;
    const std::string strKey = strName + ":";
    while (std::getline(lines, strLine)) {
        // The key includes the colon and must start the line, so a longer name with the same
        // beginning does not match.
        if (strLine.compare(0, strKey.size(), strKey) != 0) {
            continue;
        }
        std::istringstream fields(strLine.substr(strKey.size()));
        uint64_t nValue = 0;
        std::string strUnit;
        if (!(fields >> nValue)) {
            return std::nullopt;
        }
        fields >> strUnit;
        // "2048 kB" gives 2097152; a number with another unit, or none, is taken as bytes.
        return strUnit == "kB" ? nValue * 1024 : nValue;
    }
    return std::nullopt;
}

} // namespace

bool ParseMemInfo(const std::string& strText, MEMORYSTATUSEX* pStatus) {
    const std::optional<uint64_t> total = FindKilobytes(strText, "MemTotal");
    if (!total) {
        return false;
    }
    std::optional<uint64_t> avail = FindKilobytes(strText, "MemAvailable");
    if (!avail) {
        avail = FindKilobytes(strText, "MemFree");
    }
    // Written only once a total is known, so a false return leaves the caller's structure
    // untouched.
    pStatus->ullTotalPhys = *total;
    pStatus->ullAvailPhys = avail.value_or(0);
    return true;
}

void GlobalMemoryStatusEx(MEMORYSTATUSEX* pStatus, const std::string& strMemInfo) {
    *pStatus = MEMORYSTATUSEX();
    std::ifstream file(strMemInfo);
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        if (ParseMemInfo(text.str(), pStatus)) {
            return;
        }
    }
    struct sysinfo info {};
    if (::sysinfo(&info) == 0) {
        // sysinfo counts in units of mem_unit bytes. Widening before the multiplication avoids
        // overflow where unsigned long has 32 bits.
        pStatus->ullTotalPhys = static_cast<uint64_t>(info.totalram) * info.mem_unit;
        pStatus->ullAvailPhys = static_cast<uint64_t>(info.freeram) * info.mem_unit;
    }
}
