/*
 * Compares what CExportSettings reads from a settings file with the values expected, field by
 * field. Each case writes its own file under a fresh CConfigHome, reads it through a
 * CRegistryReader and hands the result to ExpectSettings. The expected defaults are spelled out in
 * kDefaults, apart from kDefaultSettings, so that a changed default fails here instead of changing
 * both sides.
 */
#include "listchart/CExportSettings.h"

#include "platform/CRegistryReader.h"
#include "support/CConfigHome.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The last two members have initialisers, so a row that stops after nSizeUnit expects both to be
// false.
struct Expected {
    bool bInclMyself;
    bool bExclDirEnt;
    SortOrder nSortOrder;
    int nAllocUnit;
    unsigned nShownParts;
    bool bShowSize;
    bool bShowPercent;
    bool bFullPath;
    SizeUnit nSizeUnit;
    bool bDiskBlocks = false;
    bool bHardLinksOnce = false;
};

void ExpectSettings(const CExportSettings& s, const Expected& e) {
    EXPECT_EQ(s.m_bInclMyself, e.bInclMyself);
    EXPECT_EQ(s.m_bExclDirEnt, e.bExclDirEnt);
    EXPECT_EQ(s.m_nSortOrder, e.nSortOrder);
    EXPECT_EQ(s.m_nAllocUnit, e.nAllocUnit);
    EXPECT_EQ(s.m_nShownParts, e.nShownParts);
    EXPECT_EQ(s.m_bShowSize, e.bShowSize);
    EXPECT_EQ(s.m_bShowPercent, e.bShowPercent);
    EXPECT_EQ(s.m_bFullPath, e.bFullPath);
    EXPECT_EQ(s.m_nSizeUnit, e.nSizeUnit);
    EXPECT_EQ(s.m_bDiskBlocks, e.bDiskBlocks);
    EXPECT_EQ(s.m_bHardLinksOnce, e.bHardLinksOnce);
}

constexpr Expected kDefaults = {true,          true, SORT_SIZE_DESC, ALLOC_UNIT_SETTING_CLUSTER,
                                LP_DEFAULT,    true, true,           false,
                                SIZE_UNIT_BYTE};

TEST(ExportSettings, DefaultsAreTheProgramsOwn) {
    ExpectSettings(kDefaultSettings, kDefaults);
}

TEST(ExportSettings, ReadTakesTheValuesInTheirRangesAndKeepsTheRest) {
    // The cases mark the ends of the ranges: SortOrder 10 is taken and 11 is not, ShownParts 63 is
    // taken while 64 and 0 are not, DispSizeUnit 3 is taken and 4 is not. A flag is set by "Yes",
    // "yes" or "y", while "1" and "true" read as No.
    const struct {
        const char* pszCase;
        const char* pszFile; // null: no settings file
        Expected expected;
    } cases[] = {
        {"no file", nullptr, kDefaults},
        {"every value",
         "InclMyself=No\nExclDirEnt=no\nSortOrder=10\nAllocUnit=0\nShownParts=63\n"
         "ShowSize=No\nShowPercent=No\nFullPath=Yes\nDispSizeUnit=3\nDiskBlocks=Yes\n"
         "HardLinksOnce=yes\n",
         {false, false, SORT_NAME_ASC, 0, LP_ALL, false, false, true, SIZE_UNIT_AUTO, true, true}},
        {"megabytes, and flags that read as No",
         "DispSizeUnit=2\nDiskBlocks=1\nHardLinksOnce=true\n",
         {true, true, SORT_SIZE_DESC, ALLOC_UNIT_SETTING_CLUSTER, LP_DEFAULT, true, true, false,
          SIZE_UNIT_MB}},
        {"the other ends of the ranges",
         "SortOrder=0\nAllocUnit=2147483647\nShownParts=1\nDispSizeUnit=0\nFullPath=y\n",
         {true, true, SORT_NATURAL, 2147483647, LP_COLOR, true, true, true, SIZE_UNIT_BYTE}},
        {"values out of range keep the defaults",
         "SortOrder=11\nAllocUnit=-2\nShownParts=64\nDispSizeUnit=4\n", kDefaults},
        {"no parts at all keeps the default parts", "ShownParts=0\n", kDefaults},
        // A text that is no number converts to 0, as for the window.
        {"a text for a number",
         "SortOrder=x\n",
         {true, true, SORT_NATURAL, ALLOC_UNIT_SETTING_CLUSTER, LP_DEFAULT, true, true, false,
          SIZE_UNIT_BYTE}},
        {"names with other letter cases",
         "fullpath=Yes\nsortorder=9\n",
         {true, true, SORT_NAME_DESC, ALLOC_UNIT_SETTING_CLUSTER, LP_DEFAULT, true, true, true,
          SIZE_UNIT_BYTE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        // The file must be in place before the reader is made. A new config home for each pass
        // keeps one case's values out of the next, and leaves the null case with no file at all.
        CConfigHome config;
        if (c.pszFile != nullptr) {
            config.PutFile(c.pszFile);
        }
        CExportSettings settings;
        settings.Read(CRegistryReader(kSettingsKeyPath));
        ExpectSettings(settings, c.expected);
    }
}

} // namespace
