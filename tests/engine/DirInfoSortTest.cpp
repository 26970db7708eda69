#include "CDirInfo.h"
#include "CTempTree.h"
#include "SortOrder.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Three folders; the files are made after a first scan has shown the order
// in which the file system lists the folders, so that the folders in scan
// order hold the given sizes.
std::vector<std::string> MakeFoldersInScanOrder(const CTempTree& tree,
                                                const std::vector<uint64_t>& sizes) {
    for (size_t i = 0; i < sizes.size(); ++i) {
        tree.MakeDir("d" + std::to_string(i));
    }
    auto pScan = TotalledTree(tree.Path(), false, true, 0);
    std::vector<std::string> names = ChildNames(*pScan);
    for (size_t i = 0; i < names.size(); ++i) {
        tree.MakeFile(names[i] + "/f", sizes[i]);
    }
    return names;
}

TEST(DirInfoSort, EqualKeysAreSwappedWhenCompared) {
    CTempTree tree;
    std::vector<std::string> scan = MakeFoldersInScanOrder(tree, {5, 7, 5});
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    ASSERT_EQ(ChildNames(*pRoot), scan);
    pRoot->Sort(SORT_SIZE_DESC);
    EXPECT_EQ(ChildNames(*pRoot), (std::vector<std::string>{scan[1], scan[2], scan[0]}));
}

TEST(DirInfoSort, EveryOrderOnOneFolder) {
    CTempTree tree;
    // Sizes, file counts and folder counts differ per folder.
    tree.MakeFile("apple/f1", 300);
    tree.MakeFile("Banana/f1", 100);
    tree.MakeFile("Banana/f2", 100);
    tree.MakeFile("Banana/f3", 101);
    tree.MakeDir("Banana/s1");
    tree.MakeFile("cherry/f1", 200);
    tree.MakeFile("cherry/f2", 1);
    tree.MakeDir("cherry/s1");
    tree.MakeDir("cherry/s2");
    auto pRoot = TotalledTree(tree.Path(), true, true, 4096);
    using Names = std::vector<std::string>;
    struct Case {
        int nOrder;
        Names names;
    } cases[] = {
        // Allocated: apple 4096, Banana 3 * 4096, cherry 2 * 4096; "." 0.
        {SORT_SIZE_DESC, {"Banana", "apple", "cherry", "."}},
        {SORT_SIZE_ASC, {".", "cherry", "apple", "Banana"}},
        {SORT_ALLOC_DESC, {"Banana", "cherry", "apple", "."}},
        {SORT_ALLOC_ASC, {".", "apple", "cherry", "Banana"}},
        {SORT_FILES_DESC, {"Banana", "cherry", "apple", "."}},
        {SORT_FILES_ASC, {".", "apple", "cherry", "Banana"}},
        {SORT_NAME_ASC, {".", "apple", "Banana", "cherry"}},
        {SORT_NAME_DESC, {"cherry", "Banana", "apple", "."}},
    };
    for (const Case& c : cases) {
        pRoot->Sort(c.nOrder);
        EXPECT_EQ(ChildNames(*pRoot), c.names) << "order " << c.nOrder;
    }
    // Folder counts: "." has 3 (the root's own), cherry 2, Banana 1, apple 0.
    pRoot->Sort(SORT_FOLDERS_DESC);
    EXPECT_EQ(ChildNames(*pRoot), (Names{".", "cherry", "Banana", "apple"}));
    pRoot->Sort(SORT_FOLDERS_ASC);
    EXPECT_EQ(ChildNames(*pRoot), (Names{"apple", "Banana", "cherry", "."}));
}

TEST(DirInfoSort, NaturalOrderRestoresTheScanOrderInEveryFolder) {
    CTempTree tree;
    for (int i = 0; i < 30; ++i) {
        tree.MakeFile("top/sub" + std::to_string(i) + "/f", static_cast<uint64_t>(i * 37 % 11));
    }
    auto pRoot = TotalledTree(tree.Path(), true, true, 0);
    CDirInfo* pTop = ChildNamed(*pRoot, "top");
    const std::vector<std::string> scan = ChildNames(*pTop);
    ASSERT_EQ(scan.front(), ".");
    pRoot->Sort(SORT_SIZE_DESC);
    ASSERT_NE(ChildNames(*pTop), scan);
    pRoot->Sort(SORT_NATURAL);
    EXPECT_EQ(ChildNames(*pTop), scan);
    for (int i = 0; i < pTop->GetChildCount(); ++i) {
        EXPECT_EQ(pTop->GetChild(i)->GetIndex(), i);
    }
}

TEST(DirInfoSort, AllocatedOrderIgnoresEntrySpace) {
    CTempTree tree;
    // Same allocated file space; "b" has many more entries.
    std::vector<std::string> scan = MakeFoldersInScanOrder(tree, {1, 1});
    for (int i = 0; i < 50; ++i) {
        tree.MakeFile(scan[1] + "/empty_file_with_long_name_" + std::to_string(i), 0);
    }
    auto pRoot = TotalledTree(tree.Path(), false, false, 512);
    ASSERT_LT(pRoot->GetChild(0)->GetTotalSize(true), pRoot->GetChild(1)->GetTotalSize(true));
    pRoot->Sort(SORT_ALLOC_DESC);
    // Equal keys: the two are swapped when compared.
    EXPECT_EQ(ChildNames(*pRoot), (std::vector<std::string>{scan[1], scan[0]}));
}

TEST(DirInfoSort, UnknownOrderAndTinyArraysStayAsTheyAre) {
    CTempTree tree;
    std::vector<std::string> scan = MakeFoldersInScanOrder(tree, {1, 9, 5});
    tree.MakeFile(scan[0] + "/only/f", 1);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    for (int nOrder : {11, 12, -1, 1000}) {
        EXPECT_TRUE(pRoot->Sort(nOrder));
        EXPECT_EQ(ChildNames(*pRoot), scan) << nOrder;
    }
    CDirInfo* pOne = ChildNamed(*pRoot, scan[0]);
    EXPECT_TRUE(pOne->Sort(SORT_NAME_DESC));
    EXPECT_EQ(ChildNames(*pOne), std::vector<std::string>{"only"});
}

TEST(DirInfoSort, ShellSortGapsOnALargeFolder) {
    CTempTree tree;
    // 100 folders with sizes in a scrambled order; sorting by size must give
    // a descending order of sizes whatever the gaps did.
    for (int i = 0; i < 100; ++i) {
        tree.MakeFile("n" + std::to_string(i) + "/f", static_cast<uint64_t>((i * 7919) % 101));
    }
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    pRoot->Sort(SORT_SIZE_DESC);
    for (int i = 1; i < pRoot->GetChildCount(); ++i) {
        EXPECT_GE(pRoot->GetChild(i - 1)->GetTotalSize(false),
                  pRoot->GetChild(i)->GetTotalSize(false));
    }
    pRoot->Sort(SORT_NAME_ASC);
    for (int i = 1; i < pRoot->GetChildCount(); ++i) {
        EXPECT_LT(pRoot->GetChild(i - 1)->GetName(), pRoot->GetChild(i)->GetName());
    }
}

} // namespace
