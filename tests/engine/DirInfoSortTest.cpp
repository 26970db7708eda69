#include "engine/CDirInfo.h"
#include "engine/ShellOrder.h"
#include "engine/SortOrder.h"
#include "engine/TreeTestUtil.h"
#include "support/CTempTree.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// The Shell sort itself, swap for swap: gaps 1, 4, 13, ... and a swap of
// every compared pair whose first element does not stay before the second.
template <typename T>
void LiteralShellSort(std::vector<T>& items,
                      const std::function<bool(const T&, const T&)>& staysBefore) {
    const int n = static_cast<int>(items.size());
    int h = 1;
    while (h < n / 3) {
        h = 3 * h + 1;
    }
    for (; h > 0; h /= 3) {
        for (int i = h; i < n; ++i) {
            for (int j = i - h; j >= 0; j -= h) {
                if (staysBefore(items[j], items[j + h])) {
                    break;
                }
                std::swap(items[j], items[j + h]);
            }
        }
    }
}

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte order with A-Z folded, a prefix first.
bool FoldedLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
    });
}

// Arrays of every length up to 2,000, full of ties (few distinct keys),
// each element marked by its first position: the fast order equals the
// literal one element for element, in both directions and for keys that
// tie without being equal (names that differ in case only).
TEST(DirInfoSort, ShellOrderEqualsTheLiteralShellSort) {
    std::mt19937 random(20261220);
    using Item = std::pair<int, int>; // key, first position
    using Named = std::pair<std::string, int>;
    const std::function<bool(const Item&, const Item&)> ascending =
        [](const Item& x, const Item& y) { return x.first < y.first; };
    const std::function<bool(const Item&, const Item&)> descending =
        [](const Item& x, const Item& y) { return x.first > y.first; };
    const std::function<bool(const Named&, const Named&)> byName =
        [](const Named& x, const Named& y) { return FoldedLess(x.first, y.first); };
    std::vector<size_t> sizes;
    for (size_t n = 0; n <= 130; ++n) {
        sizes.push_back(n);
    }
    for (int i = 0; i < 150; ++i) {
        sizes.push_back(std::uniform_int_distribution<size_t>(131, 2000)(random));
    }
    sizes.push_back(2000);
    for (size_t n : sizes) {
        const int nKeys = std::uniform_int_distribution<int>(1, 5)(random);
        std::vector<Item> items(n);
        std::vector<Named> named(n);
        for (size_t i = 0; i < n; ++i) {
            const int nKey = std::uniform_int_distribution<int>(0, nKeys - 1)(random);
            items[i] = {nKey, static_cast<int>(i)};
            named[i] = {std::string(1, "aAbB"[nKey % 4]), static_cast<int>(i)};
        }
        for (const auto* pOrder : {&ascending, &descending}) {
            std::vector<Item> expected = items;
            LiteralShellSort(expected, *pOrder);
            std::vector<Item> actual = items;
            SortInShellOrder(actual, *pOrder);
            ASSERT_EQ(actual, expected) << n << " elements, " << nKeys << " keys";
        }
        std::vector<Named> expected = named;
        LiteralShellSort(expected, byName);
        SortInShellOrder(named, byName);
        ASSERT_EQ(named, expected) << n << " names";
    }
}

// Arrays of ties whose order only the gaps 1, 4, 13, ... (each below a
// third of the count) and the swap of every compared pair give: written out
// by hand, so that they pin the gap sequence of the sort itself.
TEST(DirInfoSort, TiesPinTheGapSequence) {
    struct Case {
        int nCount;
        std::vector<int> order; // first positions, in the sorted order
    } cases[] = {
        {13, {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}},
        {14, {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12}},
        {40, {29, 28, 27, 39, 33, 32, 31, 30, 37, 36, 35, 34, 15, 14, 26, 38, 19, 18, 17, 16,
              23, 22, 21, 20, 1,  13, 25, 24, 5,  4,  3,  2,  9,  8,  7,  6,  0,  12, 11, 10}},
        {41, {39, 29, 28, 40, 30, 33, 32, 31, 34, 37, 36, 35, 38, 15, 27, 26, 16, 19, 18, 17, 20,
              23, 22, 21, 24, 14, 13, 25, 2,  5,  4,  3,  6,  9,  8,  7,  10, 0,  12, 11, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int> items(static_cast<size_t>(c.nCount));
        for (int i = 0; i < c.nCount; ++i) {
            items[static_cast<size_t>(i)] = i;
        }
        SortInShellOrder(items, [](int, int) { return false; });
        EXPECT_EQ(items, c.order) << c.nCount << " ties";
    }
    // Three keys in turn, descending: each key's run in the order the
    // passes left it.
    std::vector<std::pair<int, int>> keyed;
    for (int i = 0; i < 14; ++i) {
        keyed.emplace_back(i % 3, i);
    }
    SortInShellOrder(keyed, [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<int> positions;
    for (const auto& item : keyed) {
        positions.push_back(item.second);
    }
    EXPECT_EQ(positions, (std::vector<int>{11, 2, 5, 8, 1, 7, 10, 13, 4, 9, 0, 3, 6, 12}));
}

// A real folder whose children tie in every key, sorted through every order
// one after the other (each starting from the order the last one left):
// each result is the literal Shell sort's on the same keys.
TEST(DirInfoSort, EveryOrderOnAFolderOfTiesEqualsTheLiteralShellSort) {
    CTempTree tree;
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        // Names that differ in case only tie in the name orders.
        std::string strName = std::string(1, "aAbB"[i % 4]) + std::to_string(i / 40);
        strName += std::string(static_cast<size_t>(i / 4 % 10), '_');
        const int nFiles = std::uniform_int_distribution<int>(0, 2)(random);
        tree.MakeDir(strName);
        for (int f = 0; f < nFiles; ++f) {
            tree.MakeFile(strName + "/f" + std::to_string(f), static_cast<uint64_t>(f % 2));
        }
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
            tree.MakeDir(strName + "/sub");
        }
    }
    auto pRoot = TotalledTree(tree.Path(), true, true, 4096);
    struct Keys {
        CDirInfo* pNode;
        int nIndex;
        uint64_t nSize;
        uint64_t nAlloc;
        uint32_t nFiles;
        uint32_t nFolders;
        std::string strPath;
    };
    using Less = std::function<bool(const Keys&, const Keys&)>;
    const Less orders[] = {
        [](const Keys& x, const Keys& y) { return x.nIndex < y.nIndex; },
        [](const Keys& x, const Keys& y) { return x.nSize > y.nSize; },
        [](const Keys& x, const Keys& y) { return x.nSize < y.nSize; },
        [](const Keys& x, const Keys& y) { return x.nAlloc > y.nAlloc; },
        [](const Keys& x, const Keys& y) { return x.nAlloc < y.nAlloc; },
        [](const Keys& x, const Keys& y) { return x.nFiles > y.nFiles; },
        [](const Keys& x, const Keys& y) { return x.nFiles < y.nFiles; },
        [](const Keys& x, const Keys& y) { return x.nFolders > y.nFolders; },
        [](const Keys& x, const Keys& y) { return x.nFolders < y.nFolders; },
        [](const Keys& x, const Keys& y) { return FoldedLess(y.strPath, x.strPath); },
        [](const Keys& x, const Keys& y) { return FoldedLess(x.strPath, y.strPath); },
    };
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (int nOrder = SORT_NAME_ASC; nOrder >= SORT_NATURAL; --nOrder) {
            std::vector<Keys> expected;
            for (int i = 0; i < pRoot->GetChildCount(); ++i) {
                CDirInfo* p = pRoot->GetChild(i);
                expected.push_back({p, p->GetIndex(), p->GetTotalSize(false), p->GetTotalSize(true),
                                    p->GetTotalFiles(), p->GetTotalFolders(), p->GetPath()});
            }
            LiteralShellSort(expected, orders[nOrder]);
            pRoot->Sort(static_cast<SortOrder>(nOrder));
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(pRoot->GetChild(static_cast<int>(i)), expected[i].pNode)
                    << "order " << nOrder << ", position " << i;
            }
        }
    }
}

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
        SortOrder nOrder;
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
        EXPECT_TRUE(pRoot->Sort(static_cast<SortOrder>(nOrder)));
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

namespace {

// An order of the caller's reaches every level of the tree, and children
// it takes as equal keep the order they had.
TEST(DirInfoSort, SortByOrdersEveryLevelAndKeepsTies) {
    CTempTree tree;
    tree.MakeFile("b/x/big", 300);
    tree.MakeFile("b/y/small", 100);
    tree.MakeFile("b/z/mid", 200);
    tree.MakeFile("a/one", 100);
    tree.MakeFile("c/two", 100);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    pRoot->Sort(SORT_NAME_ASC);
    // Larger first; a, c (100 each) stay in the order of the names.
    pRoot->SortBy(
        [](CDirInfo* x, CDirInfo* y) { return x->GetTotalSize(false) > y->GetTotalSize(false); });
    EXPECT_EQ(ChildNames(*pRoot), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(ChildNames(*ChildNamed(*pRoot, "b")), (std::vector<std::string>{"x", "z", "y"}));
    pRoot->Sort(SORT_NAME_DESC);
    pRoot->SortBy(
        [](CDirInfo* x, CDirInfo* y) { return x->GetTotalSize(false) > y->GetTotalSize(false); });
    EXPECT_EQ(ChildNames(*pRoot), (std::vector<std::string>{"b", "c", "a"}));
}

} // namespace
