// The physical memory figures: meminfo texts, a meminfo file, and sysinfo
// when there is no file.

#include "platform/MemoryStatus.h"
#include "support/CTempTree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/sysinfo.h>

namespace {

// The figures are compared after failed parses too, so a text without MemTotal must leave both at
// 0 rather than at whatever the struct held before. Amounts in kB are multiplied by 1024:
// "MemTotal: 7 kB" gives 7168.
TEST(MemoryStatusTest, MemInfoTextsGiveTotalAndAvailableBytes) {
    struct Case {
        const char* pszName;
        const char* pszText;
        bool bOk;
        uint64_t nTotal, nAvail;
    };
    // Without a MemAvailable line MemFree alone stands in, so 100 kB is expected and the 50 kB of
    // Buffers are not added. The total of 25165824 kB is 24 GiB, which a 32-bit byte count could
    // not hold.
    const Case cases[] = {
        {"usual", "MemTotal:       16384 kB\nMemFree:         1000 kB\nMemAvailable:    8000 kB\n",
         true, 16384ull * 1024, 8000ull * 1024},
        {"no MemAvailable", "MemTotal: 640 kB\nMemFree: 100 kB\nBuffers: 50 kB\n", true,
         640ull * 1024, 100ull * 1024},
        {"order and other lines", "MemAvailable: 2 kB\nSwapTotal: 99 kB\nMemTotal: 25165824 kB\n",
         true, 25165824ull * 1024, 2048},
        // A name that only begins like one is not it.
        {"prefixes", "MemTotalX: 5 kB\nMemTotal: 7 kB\n", true, 7168, 0},
        {"no total", "MemFree: 100 kB\n", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        MEMORYSTATUSEX status;
        EXPECT_EQ(ParseMemInfo(c.pszText, &status), c.bOk);
        EXPECT_EQ(status.ullTotalPhys, c.nTotal);
        EXPECT_EQ(status.ullAvailPhys, c.nAvail);
    }
}

TEST(MemoryStatusTest, FiguresComeFromTheFileOrElseFromSysinfo) {
    CTempTree tree;
    const std::string strFile = tree.Sub("meminfo");
    std::ofstream(strFile) << "MemTotal: 16384 kB\nMemAvailable: 4096 kB\n";
    MEMORYSTATUSEX status;
    GlobalMemoryStatusEx(&status, strFile);
    EXPECT_EQ(status.ullTotalPhys, 16384ull * 1024);
    EXPECT_EQ(status.ullAvailPhys, 4096ull * 1024);

    struct sysinfo info {};
    ASSERT_EQ(::sysinfo(&info), 0);
    // sysinfo counts in units of mem_unit bytes, so the product is the size in bytes; the cast
    // comes first so that the multiplication is done in 64 bits.
    const uint64_t nTotal = static_cast<uint64_t>(info.totalram) * info.mem_unit;
    // Neither a missing file nor a folder can be read as meminfo text. The struct still holds the
    // 16 MiB from the file above, so these calls must overwrite it.
    for (const std::string& strPath : {tree.Sub("missing"), tree.Path()}) {
        SCOPED_TRACE(strPath);
        GlobalMemoryStatusEx(&status, strPath);
        EXPECT_EQ(status.ullTotalPhys, nTotal);
        EXPECT_GT(status.ullAvailPhys, 0u);
        // Available memory changes from one moment to the next, so it is only held between limits.
        EXPECT_LE(status.ullAvailPhys, nTotal);
    }
    // The machine's own file.
    GlobalMemoryStatusEx(&status);
    EXPECT_EQ(status.ullTotalPhys, nTotal);
}

} // namespace
