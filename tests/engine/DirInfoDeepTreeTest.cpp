#include "engine/CDirInfo.h"
#include "engine/SortOrder.h"
#include "engine/TreeTestUtil.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>

namespace {

constexpr int kDepth = 20000;

// A chain of folders far deeper than any stack of recursive calls could
// take, with a path of tens of kilobytes.
TEST(DirInfoDeepTree, ChainOfTwentyThousandFolders) {
    CTempTree tree;
    tree.MakeChain("top", kDepth, "d", 3);
    auto pRoot = TotalledTree(tree.Path(), true, true, 512);
    EXPECT_EQ(pRoot->GetTotalFiles(), static_cast<uint32_t>(kDepth));
    EXPECT_EQ(pRoot->GetTotalFolders(), static_cast<uint32_t>(kDepth + 1));
    EXPECT_EQ(pRoot->GetTotalSize(false), 3u * kDepth);
    EXPECT_EQ(pRoot->GetTotalSize(true), 512u * kDepth);
    // ".", "..", "f" (1 entry each as 8.3 names count 2, 2, 1) and "d".
    EXPECT_EQ(pRoot->GetTotalDirSize(), 512u * (kDepth + 2));

    CDirInfo* pDeepest = ChildNamed(*pRoot, "top");
    for (int i = 0; i < kDepth; ++i) {
        pDeepest = pDeepest->GetSubFolder(pDeepest->FindChildByPrefix("d", 0));
        ASSERT_NE(pDeepest, nullptr) << i;
    }
    std::string strExpected = tree.Path() + "/top";
    for (int i = 0; i < kDepth; ++i) {
        strExpected += "/d";
    }
    EXPECT_EQ(pDeepest->GetPath(), strExpected);
    EXPECT_EQ(pDeepest->GetTotalFiles(), 1u);

    pRoot->Sort(SORT_NAME_DESC);
    pRoot->SetExclDirEnt(false);
    EXPECT_EQ(pRoot->GetTotalSize(true), 512u * kDepth + 512u * (kDepth + 2));
    pRoot->SetInclMyself(false);
    EXPECT_EQ(pDeepest->GetChildCount(), 0);
    pRoot->SetInclMyself(true);
    EXPECT_EQ(pRoot->GetTotalFiles(), static_cast<uint32_t>(kDepth));
    EXPECT_EQ(pDeepest->GetChild(0)->GetName(), ".");
}

TEST(DirInfoDeepTree, BushyFoldersBelowTheHeldDescriptors) {
    CTempTree tree;
    // Siblings at a depth where the walk has given up the descriptors of
    // the folders above: each is still reached.
    std::string strRel = "top";
    for (int i = 0; i < 200; ++i) {
        strRel += "/level" + std::to_string(i % 10);
        if (i % 20 == 19) {
            for (int j = 0; j < 3; ++j) {
                tree.MakeFile(strRel + "/side" + std::to_string(j) + "/f", 7);
            }
        }
    }
    tree.MakeFile(strRel + "/last", 1);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    EXPECT_EQ(pRoot->GetTotalFiles(), 31u);
    EXPECT_EQ(pRoot->GetTotalSize(false), 30u * 7 + 1);
    EXPECT_EQ(pRoot->GetTotalFolders(), 201u + 30u);
}

} // namespace
