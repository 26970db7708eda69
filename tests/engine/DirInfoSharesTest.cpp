/*
 * Builds small folder trees on disk, totals them through TotalledTree and checks how GetShare
 * divides 1 among the children of the root. Values are compared exactly, without a tolerance, so
 * the order in which shares are added up and the child that receives the rounding remainder both
 * matter. GetShare(true) asks for shares of allocated space, GetShare(false) for shares of file
 * size. The last argument of TotalledTree is the allocation unit in bytes.
 */
#include "engine/CDirInfo.h"
#include "engine/TreeTestUtil.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>

namespace {

// The shares of the root's children, in array order.
std::vector<double> Shares(CDirInfo& node, bool bAlloc) {
    std::vector<double> shares;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        shares.push_back(node.GetChild(i)->GetShare(bAlloc));
    }
    return shares;
}

TEST(DirInfoShares, SplitByFigure) {
    CTempTree tree;
    tree.MakeFile("three/f", 3);
    tree.MakeFile("one/f", 1);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    EXPECT_EQ(ChildNamed(*pRoot, "three")->GetShare(false), 0.75);
    EXPECT_EQ(ChildNamed(*pRoot, "one")->GetShare(false), 0.25);
    // With a unit of 0 the allocated figures split just as the sizes do, 3 of 4.
    EXPECT_EQ(ChildNamed(*pRoot, "three")->GetShare(true), 0.75);
}

TEST(DirInfoShares, EmptyChildren) {
    struct Case {
        int nChildren;
        double dShare;
    } cases[] = {{1, 1.0}, {3, 0.0}};
    for (const Case& c : cases) {
        CTempTree tree;
        for (int i = 0; i < c.nChildren; ++i) {
            tree.MakeDir("empty" + std::to_string(i));
        }
        auto pRoot = TotalledTree(tree.Path(), false, true, 0);
        for (double dShare : Shares(*pRoot, false)) {
            EXPECT_EQ(dShare, c.dShare) << c.nChildren;
        }
    }
}

TEST(DirInfoShares, FirstOfEqualLargestChildrenTakesTheRemainder) {
    CTempTree tree;
    // Seven sevenths add up to less than 1 in floating point.
    for (int i = 0; i < 7; ++i) {
        tree.MakeFile("c" + std::to_string(i) + "/f", 1);
    }
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    std::vector<double> shares = Shares(*pRoot, false);
    ASSERT_EQ(shares.size(), 7u);
    double dSum = 0.0;
    for (int i = 0; i < 7; ++i) {
        dSum += 1 / 7.0;
    }
    // Guards the premise: if the seven additions gave exactly 1, there would be no remainder to
    // observe.
    ASSERT_NE(dSum, 1.0);
    EXPECT_EQ(shares[0], 1 / 7.0 + (1.0 - dSum));
    for (size_t i = 1; i < shares.size(); ++i) {
        EXPECT_EQ(shares[i], 1 / 7.0);
    }
}

TEST(DirInfoShares, LargestChildTakesTheRemainderWhereverItStands) {
    CTempTree tree;
    for (int i = 0; i < 7; ++i) {
        tree.MakeFile("c" + std::to_string(i) + "/f", 1);
    }
    tree.MakeFile("large/f", 3);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    std::vector<double> shares = Shares(*pRoot, false);
    ASSERT_EQ(shares.size(), 8u);
    // The sum accumulated in array order, each share clamped so that the
    // sum never passes 1; then the largest child takes what is missing.
    double dSum = 0.0;
    double dLarge = 0.0;
    size_t nLarge = 0;
    for (size_t i = 0; i < shares.size(); ++i) {
        CDirInfo* pChild = pRoot->GetChild(static_cast<int>(i));
        // The whole is 10: seven files of 1 byte and one of 3. The scan order is up to the file
        // system, so the rounding is replayed in whatever order the children stand.
        double dShare = static_cast<double>(pChild->GetTotalSize(false)) / 10.0;
        if (dSum + dShare > 1.0) {
            dShare = 1.0 - dSum;
        }
        dSum += dShare;
        if (pChild->GetName() == "large") {
            nLarge = i;
            dLarge = dShare;
        } else {
            EXPECT_EQ(shares[i], dShare);
        }
    }
    EXPECT_EQ(shares[nLarge], dSum == 1.0 ? dLarge : dLarge + (1.0 - dSum));
}

// The whole is 8 << 30, or 2^33, yet 6/8 and 2/8 must still come out exact.
TEST(DirInfoShares, ScaleKeepsHugeFiguresWithin32Bits) {
    CTempTree tree;
    // 6 GB and 2 GB (sparse): the whole needs scaling to fit 32 bits.
    tree.MakeFile("six/f", 6ull << 30);
    tree.MakeFile("two/f", 2ull << 30);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    EXPECT_EQ(ChildNamed(*pRoot, "six")->GetShare(false), 0.75);
    EXPECT_EQ(ChildNamed(*pRoot, "two")->GetShare(false), 0.25);
}

TEST(DirInfoShares, OwnFilesEntryTakesItsShare) {
    CTempTree tree;
    tree.MakeFile("own", 100);
    tree.MakeFile("sub/f", 300);
    auto pRoot = TotalledTree(tree.Path(), true, true, 0);
    // The second argument adds the "." entry, which stands first and holds the root's own 100 of
    // 400 bytes.
    ASSERT_EQ(pRoot->GetChild(0)->GetName(), ".");
    EXPECT_EQ(pRoot->GetChild(0)->GetShare(false), 0.25);
    EXPECT_EQ(ChildNamed(*pRoot, "sub")->GetShare(false), 0.75);
}

TEST(DirInfoShares, AllocatedSharesFollowTheEntrySpaceOption) {
    CTempTree tree;
    tree.MakeFile("a/f", 1);
    tree.MakeFile("b/f", 1);
    // Empty files add entries to b but no file space, so without entry space a and b still hold
    // one 512-byte unit each.
    for (int i = 0; i < 40; ++i) {
        tree.MakeFile("b/many_long_names_" + std::to_string(i), 0);
    }
    auto pExcl = TotalledTree(tree.Path(), false, true, 512);
    auto pIncl = TotalledTree(tree.Path(), false, false, 512);
    EXPECT_EQ(ChildNamed(*pExcl, "a")->GetShare(true), 0.5);
    // b's 44 entries of 3 or 2 slots take far more room than a's.
    EXPECT_LT(ChildNamed(*pIncl, "a")->GetShare(true), 0.5);
    EXPECT_EQ(ChildNamed(*pIncl, "a")->GetShare(false), 0.5);
}

} // namespace
