/*
 * Checks two switches of a totalled folder tree: whether folders show an entry for their own
 * files, and whether directory entry space is left out of the allocated size. The tests build a
 * small tree on disk, total it and read single figures, or flip a switch on the finished tree and
 * compare the result with an earlier snapshot or a fresh tree totalled under that setting. Whole
 * trees are compared through a text dump, which depends on the order of the children as well as on
 * their figures.
 */
#include "engine/CDirInfo.h"
#include "engine/Figures.h"
#include "engine/SortOrder.h"
#include "engine/TreeTestUtil.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Every figure of a node and, below it, of its whole sub-tree, in one text.
std::string TreeFigures(CDirInfo& node) {
    std::ostringstream out;
    std::vector<CDirInfo*> stack{&node};
    while (!stack.empty()) {
        CDirInfo* p = stack.back();
        stack.pop_back();
        // std::to_string prints the shares with six decimals, so smaller differences do not show
        // in a comparison.
        out << p->GetPath() << "|" << p->GetName() << " " << FiguresOf(*p) << " "
            << std::to_string(p->GetShare(false)) << " " << std::to_string(p->GetShare(true))
            << "\n";
        // Pushed from last to first, so that the children are popped and printed in index order.
        for (int i = p->GetChildCount() - 1; i >= 0; --i) {
            stack.push_back(p->GetChild(i));
        }
    }
    return out.str();
}

// With a unit of 4096, the 5000 bytes of the long-named file take 8192, while the 1 << 20 bytes in
// media fit exactly. docs/deep holds only a folder.
void MakeSampleTree(const CTempTree& tree) {
    tree.MakeFile("own.bin", 100);
    tree.MakeFile("docs/a_long_document_name.txt", 5000);
    tree.MakeFile("docs/B.TXT", 1);
    tree.MakeFile("docs/deep/er/x", 9000);
    tree.MakeFile("media/movie_file.mkv", 1 << 20);
    tree.MakeDir("empty");
}

TEST(DirInfoOptions, CountedFiguresLeaveOutOwnFilesWhenTheyAreNotIncluded) {
    CTempTree tree;
    tree.MakeFile("own", 100);
    tree.MakeFile("sub/f", 900);
    auto pOn = TotalledTree(tree.Path(), true, true, 0);
    auto pOff = TotalledTree(tree.Path(), false, true, 0);
    EXPECT_EQ(pOn->GetCountedSize(false), 1000u);
    EXPECT_EQ(pOff->GetCountedSize(false), 900u);
    EXPECT_EQ(pOff->GetTotalSize(false), 1000u);
    EXPECT_EQ(pOn->GetCountedFiles(), 2u);
    EXPECT_EQ(pOff->GetCountedFiles(), 1u);
    // sub has no folders below it and adds 0; the 1 counted for pOn comes from the own-files
    // entry, which carries its folder's count.
    EXPECT_EQ(pOff->GetCountedFolders(), 0u);
    EXPECT_EQ(pOn->GetCountedFolders(), 1u);
}

TEST(DirInfoOptions, FolderWithOnlyFilesHasNoChildrenWithoutOwnFilesEntry) {
    CTempTree tree;
    tree.MakeFile("f1", 10);
    tree.MakeFile("f2", 20);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    EXPECT_EQ(pRoot->GetChildCount(), 0);
    EXPECT_EQ(pRoot->GetCountedSize(false), 0u);
    EXPECT_EQ(pRoot->GetCountedFiles(), 0u);
    EXPECT_EQ(pRoot->GetTotalSize(false), 30u);
}

TEST(DirInfoOptions, OwnFilesEntryMirrorsItsFolder) {
    CTempTree tree;
    tree.MakeFile("a", 10);
    tree.MakeFile("b", 20);
    tree.MakeFile("sub/c", 40);
    auto pRoot = TotalledTree(tree.Path(), true, false, 512);
    CDirInfo* pSelf = pRoot->GetChild(0);
    ASSERT_TRUE(pSelf->IsSelf());
    EXPECT_EQ(pSelf->GetName(), ".");
    EXPECT_EQ(pSelf->GetPath(), tree.Path());
    EXPECT_EQ(pSelf->GetIndex(), 0);
    EXPECT_EQ(pSelf->GetTotalSize(false), 30u);
    EXPECT_EQ(pSelf->GetTotalFiles(), 2u);
    EXPECT_EQ(pSelf->GetTotalFolders(), 1u);
    // The files of 10 and 20 bytes take one unit each; the third unit is the folder's directory
    // entry space. The 40 bytes of sub/c stay out.
    EXPECT_EQ(pSelf->GetTotalSize(true), 512u + 512u + 512u);
    EXPECT_EQ(pSelf->GetChildCount(), 0);
}

TEST(DirInfoOptions, InclMyselfOffAndOnRestoresTheTree) {
    CTempTree tree;
    MakeSampleTree(tree);
    auto pRoot = TotalledTree(tree.Path(), true, false, 4096);
    const std::string strBefore = TreeFigures(*pRoot);
    ASSERT_EQ(pRoot->GetChild(0)->GetName(), ".");

    pRoot->SetInclMyself(false);
    // The dump writes a bar, the name and a space, so an entry named "." would show up as this
    // text.
    EXPECT_EQ(TreeFigures(*pRoot).find("|. "), std::string::npos) << "own-files entries remain";
    auto pFresh = TotalledTree(tree.Path(), false, false, 4096);
    EXPECT_EQ(TreeFigures(*pRoot), TreeFigures(*pFresh));

    pRoot->SetInclMyself(true);
    EXPECT_EQ(TreeFigures(*pRoot), strBefore);
    CDirInfo* pDocs = ChildNamed(*pRoot, "docs");
    EXPECT_EQ(pDocs->GetChild(0)->GetName(), ".");
}

TEST(DirInfoOptions, OwnFilesEntryComesBackAtIndexZeroAfterASort) {
    CTempTree tree;
    MakeSampleTree(tree);
    auto pRoot = TotalledTree(tree.Path(), true, true, 0);
    pRoot->Sort(SORT_SIZE_DESC);
    // The 1 MiB in media outranks the 100 bytes of own.bin. Had the entry stayed first, the last
    // check would prove nothing.
    ASSERT_NE(pRoot->GetChild(0)->GetName(), ".");
    pRoot->SetInclMyself(false);
    pRoot->SetInclMyself(true);
    EXPECT_EQ(pRoot->GetChild(0)->GetName(), ".");
}

TEST(DirInfoOptions, ExclDirEntChangesOnlyTheAllocatedFigures) {
    CTempTree tree;
    MakeSampleTree(tree);
    auto pRoot = TotalledTree(tree.Path(), true, true, 4096);
    CDirInfo* pDocs = ChildNamed(*pRoot, "docs");
    const uint64_t nAlloc = pDocs->GetTotalSize(true);
    const uint64_t nDirSize = pDocs->GetTotalDirSize();
    const uint64_t nSize = pDocs->GetTotalSize(false);
    const double dSizeShare = pDocs->GetShare(false);
    // With no entry space at all, adding it below would change nothing and the test would pass
    // emptily.
    ASSERT_GT(nDirSize, 0u);

    pRoot->SetExclDirEnt(false);
    EXPECT_EQ(pDocs->GetTotalSize(true), nAlloc + nDirSize);
    EXPECT_EQ(pDocs->GetTotalDirSize(), nDirSize);
    EXPECT_EQ(pDocs->GetTotalSize(false), nSize);
    EXPECT_EQ(pDocs->GetShare(false), dSizeShare);
    // Switching afterwards has to give the same tree as totalling with the setting from the start.
    auto pFresh = TotalledTree(tree.Path(), true, false, 4096);
    EXPECT_EQ(TreeFigures(*pRoot), TreeFigures(*pFresh));

    pRoot->SetExclDirEnt(true);
    EXPECT_EQ(pDocs->GetTotalSize(true), nAlloc);
}

} // namespace
