/*
 * Checks that changing one branch of a finished size calculation gives the same tree as
 * calculating the changed disk afresh. The tests build a temporary folder tree, total it on a
 * worker thread, then change the disk and either take a folder out of the result or recalculate it
 * in place. A recalculation runs in a fixed order: start it, wait for the finished message, wait
 * for the thread to end, then let the finish call decide whether the new figures go in. Stopped
 * runs and folders that may not be changed must leave the tree as it was.
 */
#include "engine/CDirInfo.h"
#include "engine/CRecordingPoster.h"
#include "engine/CTotalUpThread.h"
#include "engine/TotalUpMessages.h"
#include "engine/TreeTestUtil.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// More than 16 directory entries: 512 bytes and more of its parent's.
const std::string kGone = "gone " + std::string(200, 'x');

// The counts the tests expect come from here: "a" holds 19 files at all depths (a_file, f, g1, g2,
// s0 to s13 and zf), and "b/many" holds 20.
void MakeTree(const CTempTree& tree) {
    tree.MakeFile("own.txt", 5);
    tree.MakeFile("a/a_file", 700);
    tree.MakeFile("a/a long folder name of many letters/f", 3000);
    // The folder removed below has a long name, whose directory entries
    // make a difference under a small unit.
    tree.MakeFile("a/" + kGone + "/deep/g1", 4000);
    tree.MakeFile("a/" + kGone + "/g2", 1);
    for (int i = 0; i < 14; ++i) {
        tree.MakeFile("a/s" + std::to_string(i), 1);
    }
    tree.MakeFile("a/z/zf", 12);
    tree.MakeFile("b/inner/bf", 100);
    // The sizes run from 0 for f_0 to 1900 for f_19, so an empty file is among them.
    for (int i = 0; i < 20; ++i) {
        tree.MakeFile("b/many/f_" + std::to_string(i), static_cast<uint64_t>(i) * 100);
    }
}

// The recorder exists before the thread starts, so the finished message can't be missed. It is
// gone on return, and a test that recalculates sets up its own.
std::unique_ptr<CTotalUpThread> Calculate(const std::string& strPath, bool bInclMyself,
                                          uint32_t nUnit) {
    CRecordingPoster poster;
    auto pCalculation =
        std::make_unique<CTotalUpThread>(GetCurrentThreadId(), strPath, bInclMyself, false, nUnit);
    EXPECT_TRUE(pCalculation->CreateThread());
    EXPECT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    // The finished message is posted by the thread itself, which may still be running then; the
    // tree is handed out only after it has ended.
    pCalculation->WaitUntilEnded();
    return pCalculation;
}

struct Options {
    bool bInclMyself;
    uint32_t nUnit;
};
constexpr Options kOptions[] = {{false, 0}, {true, 0}, {false, 512}, {true, 4096}};

TEST(SubTreeChange, RemovedFolderLeavesTheFiguresOfACalculationWithoutIt) {
    for (const Options& o : kOptions) {
        CTempTree tree;
        MakeTree(tree);
        auto pCalculation = Calculate(tree.Path(), o.bInclMyself, o.nUnit);
        CDirInfo* pA = ChildNamed(*pCalculation->m_pRoot, "a");
        ASSERT_NE(pA, nullptr);
        CDirInfo* pGone = ChildNamed(*pA, kGone);
        ASSERT_NE(pGone, nullptr);
        // The folder goes from the disk as well, so that the fresh calculation below is made
        // without it.
        std::filesystem::remove_all(tree.Sub("a/" + kGone));

        EXPECT_NE(pA->RemoveSubFolder(pGone), nullptr);

        auto pFresh = TotalledTree(tree.Path(), o.bInclMyself, false, o.nUnit);
        EXPECT_EQ(TreeDifference(*pCalculation->m_pRoot, *pFresh, "root"), "")
            << o.bInclMyself << " " << o.nUnit;
    }
}

TEST(SubTreeChange, OwnFilesEntryCannotBeRemoved) {
    CTempTree tree;
    MakeTree(tree);
    auto pCalculation = Calculate(tree.Path(), true, 0);
    CDirInfo* pA = ChildNamed(*pCalculation->m_pRoot, "a");
    ASSERT_NE(pA, nullptr);
    // With bInclMyself set, "." is the child that stands for the folder's own files. It is
    // refused, as is the root, which is no child of "a", and the count stays at 19.
    EXPECT_EQ(pA->RemoveSubFolder(ChildNamed(*pA, ".")), nullptr);
    EXPECT_EQ(pA->RemoveSubFolder(pCalculation->m_pRoot), nullptr);
    EXPECT_EQ(pA->GetTotalFiles(), 19u);
}

TEST(SubTreeChange, RecalculatedFolderHasTheFiguresOfAFreshCalculation) {
    for (const Options& o : kOptions) {
        CTempTree tree;
        MakeTree(tree);
        auto pCalculation = Calculate(tree.Path(), o.bInclMyself, o.nUnit);
        CDirInfo* pB = ChildNamed(*pCalculation->m_pRoot, "b");
        ASSERT_NE(pB, nullptr);
        // The current folder lies inside the recalculated one.
        pCalculation->m_pCurrent = ChildNamed(*pB, "many");
        ASSERT_NE(pCalculation->m_pCurrent, nullptr);
        tree.MakeFile("b/new/n1", 5000);
        tree.MakeFile("b/many/added", 77);
        std::filesystem::remove(tree.Sub("b/many/f_3"));
        std::filesystem::remove_all(tree.Sub("b/inner"));

        CRecordingPoster poster;
        ASSERT_TRUE(pCalculation->StartRecalculation(pB));
        EXPECT_TRUE(pCalculation->IsRecalculating());
        ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
        pCalculation->WaitUntilEnded();
        EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_DONE);
        EXPECT_TRUE(pCalculation->FinishRecalculation());
        EXPECT_FALSE(pCalculation->IsRecalculating());

        // Both trees get the same sort, so the order in which the folders were listed can't show
        // up as a difference.
        pCalculation->Sort(SORT_NATURAL);
        auto pFresh = TotalledTree(tree.Path(), o.bInclMyself, false, o.nUnit);
        pFresh->Sort(SORT_NATURAL);
        EXPECT_EQ(TreeDifference(*pCalculation->m_pRoot, *pFresh, "root"), "")
            << o.bInclMyself << " " << o.nUnit;
        // Checked by path, since the recalculation may have put new objects in place of the old
        // ones. The count is 20 again: f_3 went and "added" came.
        EXPECT_EQ(pCalculation->m_pCurrent->GetPath(), tree.Sub("b/many"));
        EXPECT_EQ(pCalculation->m_pCurrent->GetTotalFiles(), 20u);
    }
}

TEST(SubTreeChange, StoppedRecalculationKeepsTheOldFigures) {
    CTempTree tree;
    MakeTree(tree);
    auto pCalculation = Calculate(tree.Path(), false, 0);
    // Totalled before the disk changes below, as the record of the old figures.
    auto pBefore = TotalledTree(tree.Path(), false, false, 0);
    CDirInfo* pB = ChildNamed(*pCalculation->m_pRoot, "b");
    ASSERT_NE(pB, nullptr);
    tree.MakeFile("b/new/n1", 5000);
    std::filesystem::remove_all(tree.Sub("b/many"));

    CRecordingPoster poster;
    // The stop arrives once the folder's own listing is done.
    CDirInfoThread* pTarget = pCalculation.get();
    poster.m_hook = [pTarget](uint32_t nMsg) {
        if (nMsg == WM_TOTALUP_PROGRESS) {
            pTarget->m_hStopEvent.Set();
        }
    };
    ASSERT_TRUE(pCalculation->StartRecalculation(pB));
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->WaitUntilEnded();
    EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_STOPPED);
    EXPECT_FALSE(pCalculation->FinishRecalculation());

    // The very same object must still hang in the tree, not just one with equal figures.
    EXPECT_EQ(ChildNamed(*pCalculation->m_pRoot, "b"), pB);
    EXPECT_EQ(TreeDifference(*pCalculation->m_pRoot, *pBefore, "root"), "");
}

TEST(SubTreeChange, OnlySubFoldersCanBeRecalculated) {
    CTempTree tree;
    MakeTree(tree);
    // bInclMyself is true here so that the root has a "." entry to try.
    auto pCalculation = Calculate(tree.Path(), true, 0);
    CDirInfo* pRoot = pCalculation->m_pRoot;
    EXPECT_FALSE(pCalculation->StartRecalculation(pRoot));
    EXPECT_FALSE(pCalculation->StartRecalculation(ChildNamed(*pRoot, ".")));
    EXPECT_FALSE(pCalculation->StartRecalculation(nullptr));
    EXPECT_FALSE(pCalculation->IsRecalculating());
}

} // namespace
