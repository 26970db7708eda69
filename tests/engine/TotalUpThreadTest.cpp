/*
 * Runs whole calculations on their worker thread and checks the messages they post and the tree
 * they leave behind. A test builds its folders or fake network, then the recording poster, and
 * only then the calculation, so that what the worker uses is in place when it starts. As the
 * calculation is declared last, it is also destroyed first. Waiting for the finishing message and
 * then calling StopAndWait brings the worker to rest, after which messages and nodes are compared
 * with exact figures. A few tests look at the tree or stop the walk earlier, and there the
 * expected values allow for either outcome of a race.
 */
#include "engine/CDirInfo.h"
#include "engine/CFolderGate.h"
#include "engine/CRecordingPoster.h"
#include "engine/CTotalUpThread.h"
#include "engine/Figures.h"
#include "engine/TotalUpMessages.h"
#include "engine/TreeTestUtil.h"
#include "platform/CNotSupportedException.h"
#include "support/CFakeNetwork.h"
#include "support/CTempTree.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace {

// The literal is unsigned, so in a 64-bit intptr_t it becomes a positive 0xC0000001. A
// sign-extended lParam would not compare equal to it.
constexpr intptr_t kAltUpLParam = static_cast<intptr_t>(0xC0000001u);

// A tree with an own file and four sub-folders, one of them large.
void MakeTree(const CTempTree& tree, int nLargeFiles = 10) {
    // With the default count the tree has 1 + 4 + 10 = 15 files, and the root has four
    // sub-folders. The tests' expected totals are built from these terms.
    tree.MakeFile("own.txt", 5);
    for (int i = 0; i < 4; ++i) {
        tree.MakeFile("c" + std::to_string(i) + "/inner/f", 10);
    }
    for (int i = 0; i < nLargeFiles; ++i) {
        tree.MakeFile("c0/many/file_" + std::to_string(i), 1);
    }
}

// Returns while the worker may still be running, so callers must wait before they rely on final
// figures.
std::unique_ptr<CTotalUpThread> StartCalculation(const std::string& strPath) {
    auto pCalculation =
        std::make_unique<CTotalUpThread>(GetCurrentThreadId(), strPath, true, true, 0);
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which does not
    // compile in a function that returns one.
    EXPECT_TRUE(pCalculation->CreateThread());
    return pCalculation;
}

// The messages after the progress ones must be Alt down, Alt up and the
// one finishing message, in that order and nothing after.
void ExpectEnding(const std::vector<CRecordingPoster::CMessage>& messages, uintptr_t nOutcome) {
    // Keeps n - 3 below from wrapping around. A failure here leaves only this function, and the
    // calling test goes on.
    ASSERT_GE(messages.size(), 3u);
    const size_t n = messages.size();
    EXPECT_EQ(messages[n - 3].nMsg, WM_SYSKEYDOWN);
    EXPECT_EQ(messages[n - 3].wParam, VK_MENU);
    EXPECT_EQ(messages[n - 3].lParam, 1);
    EXPECT_EQ(messages[n - 2].nMsg, WM_SYSKEYUP);
    EXPECT_EQ(messages[n - 2].wParam, VK_MENU);
    EXPECT_EQ(messages[n - 2].lParam, kAltUpLParam);
    EXPECT_EQ(messages[n - 1].nMsg, WM_TOTALUP_FINISHED);
    EXPECT_EQ(messages[n - 1].wParam, nOutcome);
    // With 8 messages this checks indexes 0 to 4. Writing i + 3 < n avoids a subtraction on an
    // unsigned size.
    for (size_t i = 0; i + 3 < n; ++i) {
        EXPECT_EQ(messages[i].nMsg, WM_TOTALUP_PROGRESS) << i;
    }
    // Messages must go to the thread whose id the constructor was given. The tests pass their own,
    // so this function has to be called on that same thread.
    for (const CRecordingPoster::CMessage& message : messages) {
        EXPECT_EQ(message.nThreadId, GetCurrentThreadId());
    }
}

TEST(TotalUpThread, FinishedCalculationPostsProgressThenTheEnding) {
    CTempTree tree;
    MakeTree(tree);
    CRecordingPoster poster;
    auto pCalculation = StartCalculation(tree.Path());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    // The finishing message is posted by the worker while it still runs. Only after this call may
    // HasEnded be expected to hold.
    pCalculation->StopAndWait();
    EXPECT_TRUE(pCalculation->HasEnded());
    std::vector<CRecordingPoster::CMessage> messages = poster.Messages();
    // One after the root's scan and one per child that is not the own-files
    // entry.
    EXPECT_EQ(messages.size(), 1u + 4u + 3u);
    ExpectEnding(messages, TOTALUP_DONE);
    EXPECT_EQ(pCalculation->m_pRoot->GetTotalFiles(), 1u + 4u + 10u);
    EXPECT_EQ(pCalculation->m_strStartPath, tree.Path());
}

TEST(TotalUpThread, StopTakesEffectAtTheNextFolder) {
    CTempTree tree;
    MakeTree(tree, 2000);
    CRecordingPoster poster;
    // Atomic because the test thread stores the pointer while the hook, which runs on the posting
    // worker, loads it.
    std::atomic<CDirInfoThread*> pStopTarget{nullptr};
    // The stop arrives as soon as the root's listing is done; the walk sees
    // it when it enters the first sub-folder.
    poster.m_hook = [&](uint32_t nMsg) {
        if (nMsg == WM_TOTALUP_PROGRESS && pStopTarget.load() != nullptr) {
            pStopTarget.load()->m_hStopEvent.Set();
        }
    };
    auto pCalculation =
        std::make_unique<CTotalUpThread>(GetCurrentThreadId(), tree.Path(), true, true, 0);
    // Stored before the thread starts. Otherwise the first progress message could find a null
    // pointer and the stop would come later than the figures below assume.
    pStopTarget = pCalculation.get();
    ASSERT_TRUE(pCalculation->CreateThread());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    std::vector<CRecordingPoster::CMessage> messages = poster.Messages();
    ExpectEnding(messages, TOTALUP_STOPPED);
    // The root's own figures stand; no sub-folder was read.
    CDirInfo* pRoot = pCalculation->m_pRoot;
    // The one file is own.txt. The four folders are counted by the root's own listing, although
    // none of them was entered.
    EXPECT_EQ(pRoot->GetTotalFiles(), 1u);
    EXPECT_EQ(pRoot->GetTotalFolders(), 4u);
    // Not even an own-files entry exists yet, since c0 was never listed.
    EXPECT_EQ(ChildNamed(*pRoot, "c0")->GetChildCount(), 0);
}

TEST(TotalUpThread, StopFromTheUserInterfaceThread) {
    CTempTree tree;
    MakeTree(tree, 3000);
    CRecordingPoster poster;
    auto pCalculation = StartCalculation(tree.Path());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_PROGRESS));
    pCalculation->StopAndWait();
    EXPECT_TRUE(pCalculation->HasEnded());
    std::vector<CRecordingPoster::CMessage> messages = poster.Messages();
    // StopAndWait returns only after the last message was posted.
    ASSERT_FALSE(messages.empty());
    const uintptr_t nOutcome = messages.back().wParam;
    // The worker may finish before it notices the stop, so both outcomes are right. The message
    // sequence must be the same for either.
    EXPECT_TRUE(nOutcome == TOTALUP_STOPPED || nOutcome == TOTALUP_DONE);
    ExpectEnding(messages, nOutcome);
    // Only an upper bound can be checked, since it depends on timing how far the walk got.
    EXPECT_LE(pCalculation->m_pRoot->GetTotalFiles(), 1u + 4u + 3000u);
}

TEST(TotalUpThread, StoppingAnEndedCalculationReturnsAtOnce) {
    CTempTree tree;
    MakeTree(tree);
    CRecordingPoster poster;
    auto pCalculation = StartCalculation(tree.Path());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    // Makes sure that the worker has ended before the two stops. Neither may block, post another
    // message or turn the outcome into a stopped one.
    pCalculation->m_hEndEvent.Wait();
    pCalculation->StopAndWait();
    pCalculation->StopAndWait();
    std::vector<CRecordingPoster::CMessage> messages = poster.Messages();
    ExpectEnding(messages, TOTALUP_DONE);
}

TEST(TotalUpThread, NavigationRefusesTheTopAndTheOwnFilesEntry) {
    CTempTree tree;
    MakeTree(tree);
    CRecordingPoster poster;
    auto pCalculation = StartCalculation(tree.Path());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    // Sorting by name puts the own-files entry at index 0 and c0 at index 1, which the calls below
    // rely on.
    pCalculation->Sort(SORT_NAME_ASC);
    CDirInfo* pRoot = pCalculation->m_pRoot;
    EXPECT_EQ(pCalculation->m_pCurrent, pRoot);
    EXPECT_EQ(pCalculation->GoUp(), nullptr);
    EXPECT_EQ(pCalculation->GoDown(0), nullptr) << "the own-files entry";
    EXPECT_EQ(pCalculation->GoDown(99), nullptr);
    EXPECT_EQ(pCalculation->m_pCurrent, pRoot);
    // GoDown and GoUp return the node that was left, not the one entered; null means that the move
    // was refused and m_pCurrent is unchanged.
    EXPECT_EQ(pCalculation->GoDown(1), pRoot);
    EXPECT_EQ(pCalculation->m_pCurrent->GetName(), "c0");
    CDirInfo* pC0 = pCalculation->m_pCurrent;
    EXPECT_EQ(pCalculation->GoUp(), pC0);
    EXPECT_EQ(pCalculation->m_pCurrent, pRoot);
}

TEST(TotalUpThread, OptionsAndSortReachTheWholeTree) {
    CTempTree tree;
    MakeTree(tree);
    CRecordingPoster poster;
    auto pCalculation = StartCalculation(tree.Path());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    CDirInfo* pRoot = pCalculation->m_pRoot;
    // Looks at c0 and not at the root, to show that the option reaches nodes further down.
    pCalculation->SetInclMyself(false);
    EXPECT_EQ(ChildNamed(*ChildNamed(*pRoot, "c0"), "."), nullptr);
    pCalculation->SetInclMyself(true);
    pCalculation->Sort(SORT_NATURAL);
    EXPECT_EQ(ChildNamed(*pRoot, "c0")->GetChild(0)->GetName(), ".");
    pCalculation->SetExclDirEnt(false);
    EXPECT_EQ(pRoot->GetTotalSize(true), pRoot->GetTotalSize(false));
}

TEST(TotalUpThread, ReadingWhileTheWorkerWrites) {
    CTempTree tree;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 30; ++j) {
            // Each of the 40 folders gets five sub-folders with six files each, and file j is j
            // bytes long.
            tree.MakeFile("d" + std::to_string(i) + "/s" + std::to_string(j % 5) + "/f" +
                              std::to_string(j),
                          static_cast<uint64_t>(j));
        }
    }
    CRecordingPoster poster;
    auto pCalculation = StartCalculation(tree.Path());
    CDirInfo* pRoot = pCalculation->m_pRoot;
    uint64_t nLast = 0;
    // If the worker is already done at the first test, the body never runs and only the final sums
    // are checked.
    while (!pCalculation->HasEnded()) {
        const uint64_t nSize = pRoot->GetTotalSize(false);
        EXPECT_GE(nSize, nLast) << "totals only grow";
        nLast = nSize;
        for (int i = 0; i < pRoot->GetChildCount(); ++i) {
            // The count and the child come from separate calls while the worker goes on, so the
            // pointer is tested before use. The getters' results are dropped: they are called only
            // to read alongside the writer.
            if (CDirInfo* pChild = pRoot->GetChild(i)) {
                (void)pChild->GetName();
                (void)pChild->GetShare(true);
                (void)pChild->GetCountedFiles();
            }
        }
    }
    pCalculation->StopAndWait();
    EXPECT_EQ(pRoot->GetTotalFiles(), 1200u);
    // The sizes 0 to 29 add up to 435 per folder, so the total is 40 * 435 = 17400.
    EXPECT_EQ(pRoot->GetTotalSize(false), 40u * (29u * 30u / 2u));
}

// The first node of a tree whose counted figures differ from the sum of its
// children's totals, or empty (the own files and folders are what the
// counted figures leave out).
std::string FirstUnsummedNode(CDirInfo& node) {
    // Children are used without a null test, so the tree must be at rest when this is called.
    uint64_t nSize = 0;
    uint64_t nFiles = 0;
    uint64_t nFolders = 0;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        CDirInfo* pChild = node.GetChild(i);
        nSize += pChild->GetTotalSize(false);
        nFiles += pChild->GetTotalFiles();
        nFolders += pChild->GetTotalFolders();
        // Descends before judging the node itself, so the path reported is that of the deepest
        // mismatch on its branch, where the wrong sum starts.
        if (std::string str = FirstUnsummedNode(*pChild); !str.empty()) {
            return str;
        }
    }
    if (node.GetCountedSize(false) != nSize || node.GetCountedFiles() != nFiles ||
        node.GetCountedFolders() != nFolders) {
        return node.GetPath();
    }
    return std::string();
}

// While the walk is held deep inside a folder, the published running totals
// of every folder above it hold what was listed below it; the final totals
// are the sums, however often they were published, when the walk ends and
// when it is stopped there.
TEST(TotalUpThread, RunningTotalsHoldWhatWasListedBelowTheFoldersAbove) {
    CTempTree tree;
    tree.MakeFile("huge/deep/listed", 100);
    tree.MakeFile("huge/deep/gate/later", 400);
    tree.MakeFile("huge/deep/gate/after/x", 50);
    tree.MakeFile("small/s", 7);
    for (const bool bStop : {false, true}) {
        SCOPED_TRACE(bStop ? "stopped at the gate" : "to the end");
        CRecordingPoster poster;
        CFolderGate gate({"gate"});
        auto pCalculation =
            std::make_unique<CTotalUpThread>(GetCurrentThreadId(), tree.Path(), false, true, 0);
        // With one thread the walk lists alone, so the figures stand still while it is held at the
        // gate.
        pCalculation->SetThreadCount(1);
        ASSERT_TRUE(pCalculation->CreateThread());
        ASSERT_TRUE(gate.WaitUntilReached("gate"));
        CDirInfo* pRoot = pCalculation->m_pRoot;
        CDirInfo* pHuge = ChildNamed(*pRoot, "huge");
        CDirInfo* pSmall = ChildNamed(*pRoot, "small");
        ASSERT_NE(pHuge, nullptr);
        ASSERT_NE(pSmall, nullptr);
        // huge/deep listed its file and its sub-folder gate; the walk waits
        // before gate's listing. small may come before huge, or after it.
        pCalculation->PublishRunningTotals();
        // The second call in a row must add nothing: 100 bytes stay 100 and do not become 200.
        pCalculation->PublishRunningTotals();
        // One file, listed, and two folders, deep and gate. gate counts already because deep's
        // listing found it.
        EXPECT_EQ(FiguresOf(*pHuge), (Figures{100, 100, 0, 1, 2}));
        // small adds 7 if it was visited before huge and 0 otherwise, so its current total is used
        // in place of a fixed number.
        EXPECT_EQ(pRoot->GetTotalSize(false), 100u + pSmall->GetTotalSize(false));
        EXPECT_EQ(pRoot->GetTotalFiles(), 1u + pSmall->GetTotalFiles());
        if (bStop) {
            // Set while the walk is still held, so the stop is certain to be pending when it
            // reaches the folder after gate.
            pCalculation->m_hStopEvent.Set();
        }
        gate.Release("gate");
        ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
        pCalculation->StopAndWait();
        // Publishing after the end must not add running amounts to totals that are already final.
        pCalculation->PublishRunningTotals();
        EXPECT_EQ(FirstUnsummedNode(*pRoot), "");
        if (bStop) {
            // gate was listed, the folder below it no longer.
            EXPECT_EQ(FiguresOf(*pHuge), (Figures{500, 500, 0, 2, 3}));
            EXPECT_EQ(pRoot->GetTotalSize(false), 500u + pSmall->GetTotalSize(false));
            // A stopped tree is incomplete and cannot match the full one built below.
            continue;
        }
        EXPECT_EQ(FiguresOf(*pHuge), (Figures{550, 550, 0, 3, 3}));
        EXPECT_EQ(FiguresOf(*pRoot), (Figures{557, 557, 0, 4, 5}));
        // Takes the same last three arguments as the calculation, so that both trees are built
        // under equal options. Sorting both by name then lines up their children.
        auto pAlone = TotalledTree(tree.Path(), false, true, 0);
        pCalculation->Sort(SORT_NAME_ASC);
        pAlone->Sort(SORT_NAME_ASC);
        EXPECT_EQ(TreeDifference(*pRoot, *pAlone, "root"), "");
    }
}

TEST(TotalUpThread, RootIsChosenByExactPath) {
    CRecordingPoster poster;
    struct Case {
        std::string strPath;
        const char* pszRootName; // null: the constructor throws
        int nKind;
    } cases[] = {
        {MY_MACHINE_PATH, "My Computer", DIK_MACHINE},
        {NETWORK_PATH, "Network Computers", DIK_NETWORK},
        {"//files", "//files", DIK_SERVER},
        {"\\\\mymachine\\\\", nullptr, 0},
        {"\\\\NETWORK\\", nullptr, 0},
        {"/nonexistent/folder/for/sure", nullptr, 0},
    };
    for (const Case& c : cases) {
        if (c.pszRootName == nullptr) {
            // The constructor itself must throw, before there is a thread to start or stop.
            EXPECT_THROW(CTotalUpThread(GetCurrentThreadId(), c.strPath, true, true, 0),
                         CNotSupportedException)
                << c.strPath;
            continue;
        }
        CTotalUpThread calculation(GetCurrentThreadId(), c.strPath, true, true, 0);
        EXPECT_EQ(calculation.m_pRoot->GetPath(), c.pszRootName);
        // Only the server's name differs from its path: "//files" is named "files".
        EXPECT_EQ(calculation.m_pRoot->GetName(), c.nKind == DIK_SERVER ? "files" : c.pszRootName);
        EXPECT_EQ(calculation.m_pRoot->GetKind(), c.nKind);
        EXPECT_FALSE(calculation.m_pRoot->IsFolder());
        EXPECT_EQ(calculation.m_pCurrent, calculation.m_pRoot);
    }
}

TEST(TotalUpThread, NetworkCalculationEndsQuietlyWithoutANetwork) {
    CRecordingPoster poster;
    // No fake network is set up here. Finding nothing counts as done, not as failed.
    auto pCalculation = StartCalculation(NETWORK_PATH);
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    ExpectEnding(poster.Messages(), TOTALUP_DONE);
    EXPECT_EQ(pCalculation->m_pRoot->GetChildCount(), 0);
}

// The children of a finished calculation's node: each one's path, kind
// and figures, one line each.
std::vector<std::string> ChildrenOf(CDirInfo& node) {
    std::vector<std::string> lines;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        CDirInfo* pChild = node.GetChild(i);
        // Lines keep the node's current child order, so comparing two lists also compares their
        // order.
        lines.push_back(pChild->GetPath() + " " + std::to_string(pChild->GetKind()) + " " +
                        std::to_string(pChild->GetTotalFiles()) + " " +
                        std::to_string(pChild->GetTotalFolders()));
    }
    return lines;
}

// A server alone is calculated as its node under Network Computers is: its
// disk shares are its children.
TEST(TotalUpThread, ServerAloneHasItsSharesAsChildren) {
    // Declared outside the inner scope, so that both calculations see the same server and shares.
    CFakeNetwork network(
        {{"WORKGROUP", {{"files", "", {{"docs", "the docs"}, {"pub", ""}}, "", false}}}});
    std::vector<std::string> underNetwork;
    {
        CRecordingPoster poster;
        auto pCalculation = StartCalculation(NETWORK_PATH);
        ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
        pCalculation->StopAndWait();
        CDirInfo* pGroup = pCalculation->m_pRoot->GetChild(0);
        ASSERT_NE(pGroup, nullptr);
        CDirInfo* pServer = pGroup->GetChild(0);
        ASSERT_NE(pServer, nullptr);
        ASSERT_EQ(pServer->GetPath(), "//files");
        // Kept as text because the nodes go away with the first calculation at the end of this
        // scope.
        underNetwork = ChildrenOf(*pServer);
    }
    CRecordingPoster poster;
    auto pCalculation = StartCalculation("//files");
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    ExpectEnding(poster.Messages(), TOTALUP_DONE);
    CDirInfo* pRoot = pCalculation->m_pRoot;
    EXPECT_EQ(pRoot->GetKind(), DIK_SERVER);
    // The two shares count as folders of the server.
    EXPECT_EQ(pRoot->GetTotalFolders(), 2u);
    EXPECT_EQ(ChildrenOf(*pRoot),
              (std::vector<std::string>{"//files/docs 0 0 0", "//files/pub 0 0 0"}));
    EXPECT_EQ(ChildrenOf(*pRoot), underNetwork);
    EXPECT_EQ(pRoot->GetChild(0)->GetLabel(), "the docs");
}

} // namespace
