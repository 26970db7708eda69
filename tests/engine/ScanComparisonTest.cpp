// Two calculations matched folder by folder.

#include "engine/CDirInfo.h"
#include "engine/CScanComparison.h"
#include "engine/CScanInfo.h"
#include "engine/TreeTestUtil.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>

namespace {

// Folders are matched by their paths below each start folder, whatever the
// start folders are; new folders have no baseline, and each folder lists
// the baseline's children it lost.
TEST(ScanComparison, MatchesByRelativePathAndFindsNewAndRemovedFolders) {
    // Of the folders made here, removed and same/gone exist only before, added and same/fresh only
    // after, so a loss and a gain are tested both at the top and one level down.
    CTempTree before;
    before.MakeFile("grown/f", 100);
    before.MakeFile("shrunk/f", 900);
    before.MakeFile("same/sub/f", 5);
    before.MakeFile("same/gone/f", 7);
    before.MakeFile("removed/f", 10);
    CTempTree after;
    after.MakeFile("grown/f", 400);
    after.MakeFile("shrunk/f", 300);
    after.MakeFile("same/sub/f", 5);
    after.MakeFile("same/fresh/f", 3);
    after.MakeFile("added/f", 1);
    auto pOld = TotalledTree(before.Path(), true, true, 0);
    auto pNew = TotalledTree(after.Path(), true, true, 0);
    const CScanComparison comparison(*pNew, *pOld);
    // The two start folders have different absolute paths, yet they are matched with each other.
    EXPECT_EQ(comparison.GetBaseline(pNew.get()), pOld.get());
    for (const char* pszName : {"grown", "shrunk", "same", "."}) {
        SCOPED_TRACE(pszName);
        ASSERT_NE(comparison.GetBaseline(ChildNamed(*pNew, pszName)), nullptr);
        EXPECT_EQ(comparison.GetBaseline(ChildNamed(*pNew, pszName))->GetName(), pszName);
    }
    EXPECT_EQ(comparison.GetBaseline(ChildNamed(*pNew, "added")), nullptr);
    // 100 is the size of grown/f before. The new tree has 400 there, so this figure can only come
    // from the older tree.
    EXPECT_EQ(comparison.GetBaseline(ChildNamed(*pNew, "grown"))->GetTotalSize(false), 100u);
    ASSERT_EQ(comparison.GetRemoved(pNew.get()).size(), 1u);
    EXPECT_EQ(comparison.GetRemoved(pNew.get())[0]->GetName(), "removed");
    CDirInfo* pSame = ChildNamed(*pNew, "same");
    EXPECT_EQ(comparison.GetBaseline(ChildNamed(*pSame, "sub")),
              ChildNamed(*ChildNamed(*pOld, "same"), "sub"));
    EXPECT_EQ(comparison.GetBaseline(ChildNamed(*pSame, "fresh")), nullptr);
    // same/gone is listed at same, the folder that lost it, and not at the start folder, whose
    // list above holds removed alone.
    ASSERT_EQ(comparison.GetRemoved(pSame).size(), 1u);
    EXPECT_EQ(comparison.GetRemoved(pSame)[0]->GetName(), "gone");
    EXPECT_TRUE(comparison.GetRemoved(ChildNamed(*pNew, "grown")).empty());
}

// Figures of other units, blocks or hard-link counts cannot be compared;
// those that change on a tree can.
TEST(ScanComparison, CalculationOptionsMustAgree) {
    CTempTree tree;
    tree.MakeFile("a/f", 1);
    auto p512 = TotalledTree(tree.Path(), true, true, 512);
    auto p4096 = TotalledTree(tree.Path(), true, true, 4096);
    CScanInfo a;
    a.nAllocUnit = 512;
    CScanInfo b = a;
    // Both flags are inverted, so they are sure to differ from a, and the empty answer shows that
    // neither prevents a comparison.
    b.bInclMyself = !a.bInclMyself;
    b.bExclDirEnt = !a.bExclDirEnt;
    EXPECT_EQ(CScanComparison::FindDifference(a, *p512, b, *p512), "");
    // Starting again from a leaves one option different in the case that follows, so the answer
    // names that option and no earlier one.
    b = a;
    b.nAllocUnit = 4096;
    EXPECT_EQ(CScanComparison::FindDifference(a, *p512, b, *p4096), "AllocUnit");
    b = a;
    b.bDiskBlocks = true;
    EXPECT_EQ(CScanComparison::FindDifference(a, *p512, b, *p512), "DiskBlocks");
    b = a;
    b.bHardLinksOnce = true;
    EXPECT_EQ(CScanComparison::FindDifference(a, *p512, b, *p512), "HardLinksOnce");
    // Both infos now hold the same setting, so the difference has to come from the trees, totalled
    // with 512 and 4096. bHardLinksOnce is put back because it would still differ otherwise.
    a.nAllocUnit = b.nAllocUnit = ALLOC_UNIT_SETTING_CLUSTER;
    b.bHardLinksOnce = false;
    EXPECT_EQ(CScanComparison::FindDifference(a, *p512, b, *p4096), "cluster size");
}

} // namespace
