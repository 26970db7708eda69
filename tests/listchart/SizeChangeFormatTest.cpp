#include "listchart/CSizeChangeFormat.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// A change is signed, its magnitude written as a size in the unit is
// (truncated); no change has no sign, and a change too small for the unit
// keeps its sign.
TEST(SizeChangeFormat, SignedChangesInEveryUnit) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    struct Case {
        uint64_t nOld;
        uint64_t nNew;
        SizeUnit nUnit;
        bool bGrouping;
        const char* pszText;
    };
    const Case cases[] = {
        {100, 100, SIZE_UNIT_BYTE, true, "0"},
        {100, 1334, SIZE_UNIT_BYTE, true, "+1,234"},
        {1334, 100, SIZE_UNIT_BYTE, false, "-1234"},
        {0, 512, SIZE_UNIT_KB, true, "+0 KB"},
        {2048, 0, SIZE_UNIT_KB, true, "-2 KB"},
        {5, 5, SIZE_UNIT_KB, true, "0 KB"},
        {0, 1572864, SIZE_UNIT_MB, true, "+1.5 MB"},
        {1572864, 0, SIZE_UNIT_MB, true, "-1.5 MB"},
        {0, kMax, SIZE_UNIT_BYTE, true, "+18,446,744,073,709,551,615"},
        {kMax, 0, SIZE_UNIT_BYTE, false, "-18446744073709551615"},
        {0, 3 * 1024 * 1024, SIZE_UNIT_AUTO, true, "+3.00 MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSizeChangeFormat(c.nOld, c.nNew, c.nUnit, c.bGrouping, true).GetText(),
                  c.pszText)
            << c.nOld << " to " << c.nNew << " unit " << c.nUnit;
    }
    char szSmall[CSizeChangeFormat::MIN_BUFFER_SIZE - 1] = "x";
    EXPECT_FALSE(
        CSizeChangeFormat(0, 1, SIZE_UNIT_BYTE, false, false).Format(szSmall, sizeof szSmall));
    EXPECT_STREQ(szSmall, "x");
}

// The list's marks of new and removed folders follow the figure, the widest
// figure included, and the room the buffer must have counts them.
TEST(SizeChangeFormat, AMarkFollowsTheFigure) {
    CSizeChangeFormat change(0, std::numeric_limits<uint64_t>::max(), SIZE_UNIT_BYTE, true, true);
    change.m_strMark = "removed";
    EXPECT_EQ(change.GetText(), "+18,446,744,073,709,551,615 removed");
    change = CSizeChangeFormat(7, 7, SIZE_UNIT_KB, true, true);
    change.m_strMark = "\xE6\x96\xB0\xE8\xA6\x8F";
    EXPECT_EQ(change.GetText(), "0 KB \xE6\x96\xB0\xE8\xA6\x8F");
    std::string strBuffer(CSizeChangeFormat::MIN_BUFFER_SIZE + 6, 'x');
    EXPECT_FALSE(change.Format(strBuffer.data(), strBuffer.size()));
    EXPECT_EQ(strBuffer, std::string(strBuffer.size(), 'x'));
    strBuffer.push_back('x');
    EXPECT_TRUE(change.Format(strBuffer.data(), strBuffer.size()));
    EXPECT_STREQ(strBuffer.c_str(), change.GetText().c_str());
}

} // namespace
