#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "engine/TotalUpMessages.h"
#include "engine/TreeTestUtil.h"
#include "platform/ThreadMessage.h"
#include "platform/VolumeQuery.h"
#include "support/CTempTree.h"
#include "support/PrivateMounts.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

TEST(DirInfoAccessors, NamesAndPaths) {
    CTempTree tree;
    tree.MakeFile("DATA/OLD/f", 1);
    auto pRoot = TotalledTree(tree.Path(), true, true, 0);
    CDirInfo* pData = ChildNamed(*pRoot, "DATA");
    ASSERT_NE(pData, nullptr);
    CDirInfo* pOld = ChildNamed(*pData, "OLD");
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(pOld->GetName(), "OLD");
    EXPECT_EQ(pOld->GetPath(), tree.Path() + "/DATA/OLD");
    EXPECT_EQ(pOld->GetParent(), pData);
    EXPECT_EQ(pOld->GetChild(0)->GetName(), ".");
    EXPECT_EQ(pOld->GetChild(0)->GetPath(), tree.Path() + "/DATA/OLD");
    // A root that is not a mount point is named by its last component.
    EXPECT_EQ(pRoot->GetName(), tree.Path().substr(tree.Path().rfind('/') + 1));
    EXPECT_EQ(pRoot->GetParent(), nullptr);

    CDirInfo slash(nullptr, "/", true, true, 0);
    EXPECT_EQ(slash.GetName(), "/");
    EXPECT_EQ(slash.GetPath(), "/");
    const int nScanned = slash.Scan();
    EXPECT_EQ(nScanned, slash.GetChildCount());
    int nTmp = slash.FindChildByPath("/tmp");
    ASSERT_GE(nTmp, 0);
    EXPECT_EQ(slash.GetChild(nTmp)->GetPath(), "/tmp");
}

TEST(DirInfoAccessors, ChildReadsOutsideTheArrayAreNull) {
    CTempTree tree;
    tree.MakeDir("a");
    auto pRoot = TotalledTree(tree.Path(), true, true, 0);
    ASSERT_EQ(pRoot->GetChildCount(), 2);
    EXPECT_TRUE(pRoot->GetChild(0)->IsSelf());
    EXPECT_EQ(pRoot->GetSubFolder(0), nullptr);
    EXPECT_EQ(pRoot->GetSubFolder(1), pRoot->GetChild(1));
    for (int i : {-1, 2, 100}) {
        EXPECT_EQ(pRoot->GetChild(i), nullptr);
        EXPECT_EQ(pRoot->GetSubFolder(i), nullptr);
    }
}

TEST(DirInfoAccessors, FindChildByPathAndByPrefix) {
    CTempTree tree;
    tree.MakeDir("alpha");
    tree.MakeDir("Beta");
    auto pRoot = TotalledTree(tree.Path(), true, true, 0);
    pRoot->Sort(SORT_NAME_ASC);
    ASSERT_EQ(ChildNames(*pRoot), (std::vector<std::string>{".", "alpha", "Beta"}));
    EXPECT_EQ(pRoot->FindChildByPath(tree.Path()), 0);
    EXPECT_EQ(pRoot->FindChildByPath(tree.Sub("alpha")), 1);
    EXPECT_EQ(pRoot->FindChildByPath(tree.Sub("Beta")), 2);
    EXPECT_EQ(pRoot->FindChildByPath(tree.Sub("beta")), -1);
    EXPECT_EQ(pRoot->FindChildByPath("alpha"), -1);
    struct Case {
        const char* pszText;
        int nStart;
        int nFound;
    } cases[] = {
        {"a", 0, 1},  {"A", 0, 1},  {"b", -7, 2}, {"BET", 0, 2}, {"beta", 0, 2}, {"betas", 0, -1},
        {"a", 2, -1}, {"a", 5, -1}, {".", 0, 0},  {"", 1, 1},    {"x", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pRoot->FindChildByPrefix(c.pszText, c.nStart), c.nFound)
            << c.pszText << " from " << c.nStart;
    }
}

TEST(DirInfoAccessors, RootNamesAndScanOfARootWithAThread) {
    CTempTree tree;
    tree.MakeFile("x/y", 12);
    CDirInfoThread thread(GetCurrentThreadId());
    CDirInfo* pRoot = new CDirInfo(&thread, tree.Path(), true, true, 0);
    thread.m_pRoot = thread.m_pCurrent = pRoot;
    EXPECT_TRUE(pRoot->TotalUp(0));
    EXPECT_EQ(pRoot->GetTotalSize(false), 12u);
    EXPECT_EQ(ChildNamed(*pRoot, "x")->GetTotalFiles(), 1u);
    // The thread object deletes the tree.
}

// Records the progress messages of a calculation and asks it to stop after
// the nStopAfter-th one.
class CStoppingPoster : public IThreadMessagePoster {
public:
    CStoppingPoster(CDirInfoThread& thread, int nStopAfter)
        : m_thread(thread), m_nStopAfter(nStopAfter) {}
    bool PostThreadMessage(uint32_t, uint32_t nMsg, uintptr_t, intptr_t) override {
        if (nMsg == WM_TOTALUP_PROGRESS && ++m_nProgress == m_nStopAfter) {
            m_thread.m_hStopEvent.Set();
        }
        return true;
    }
    int m_nProgress = 0;

private:
    CDirInfoThread& m_thread;
    int m_nStopAfter;
};

TEST(DirInfoAccessors, StopIsHonouredAtTheNextFolder) {
    CTempTree tree;
    for (int i = 0; i < 4; ++i) {
        tree.MakeFile("c" + std::to_string(i) + "/inner/f", 10);
        tree.MakeFile("c" + std::to_string(i) + "/g", 1);
    }
    tree.MakeFile("own", 5);
    struct Case {
        int nStopAfter;
        int nProgress;  // messages seen
        uint64_t nSize; // what was totalled
        uint32_t nFolders;
    } cases[] = {
        // Stopped right after the root's scan: the first child stops at
        // once, and the root still reports it.
        {1, 2, 5, 4},
        // After the first child.
        {2, 3, 5 + 11, 5},
        // Never: one message for the root's scan, one per child.
        {100, 5, 5 + 44, 8},
    };
    for (const Case& c : cases) {
        CDirInfoThread thread(GetCurrentThreadId());
        CStoppingPoster poster(thread, c.nStopAfter);
        SetThreadMessagePoster(&poster);
        thread.m_pRoot = new CDirInfo(&thread, tree.Path(), true, true, 0);
        bool bDone = thread.m_pRoot->TotalUp(0);
        SetThreadMessagePoster(nullptr);
        EXPECT_EQ(bDone, c.nStopAfter == 100);
        EXPECT_EQ(poster.m_nProgress, c.nProgress) << c.nStopAfter;
        EXPECT_EQ(thread.m_pRoot->GetTotalSize(false), c.nSize) << c.nStopAfter;
        EXPECT_EQ(thread.m_pRoot->GetTotalFolders(), c.nFolders) << c.nStopAfter;
    }
}

CDirInfoThread* g_pLabelThread = nullptr;
int g_nLabelQueries = 0;
bool g_bLockFreeDuringQuery = false;

// Run on the querying thread: whether another thread can take the tree
// lock meanwhile.
void CheckLockDuringLabelQuery(const std::string&) {
    ++g_nLabelQueries;
    // Detached: if the lock is held, the thread gets it only after the
    // query, and nothing waits for that.
    auto pTaken = std::make_shared<std::promise<void>>();
    std::future<void> taken = pTaken->get_future();
    std::thread([pTaken] {
        g_pLabelThread->Lock();
        g_pLabelThread->Unlock();
        pTaken->set_value();
    }).detach();
    g_bLockFreeDuringQuery = taken.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

// The label of a drive is queried without the tree lock, so that a slow
// volume never holds up the walk; a failed query is not repeated.
TEST(DirInfoAccessors, LabelIsQueriedOutsideTheLockAndOnlyOnce) {
    CTempTree tree;
    tree.MakeDir("mnt");
    auto result = RunWithPrivateMounts([&]() -> std::string {
        const std::string strSkip = MountTmpfs(tree.Sub("mnt"), "size=1m");
        if (!strSkip.empty()) {
            return strSkip;
        }
        CDirInfoThread thread(0);
        g_pLabelThread = &thread;
        CDirInfo root(&thread, tree.Sub("mnt"), true, true, 0);
        SetVolumeQueryHook(&CheckLockDuringLabelQuery);
        // A RAM disk has no label: the query fails, once.
        const std::string strFirst = root.GetLabel();
        const std::string strSecond = root.GetLabel();
        SetVolumeQueryHook(nullptr);
        return "[" + strFirst + strSecond + "] " + std::to_string(g_nLabelQueries) + " " +
               (g_bLockFreeDuringQuery ? "free" : "held");
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "[] 1 free");
}

} // namespace
