// The calculation with folders read ahead on a pool of threads: node by
// node the tree of one thread, whatever the tree holds and whatever happens
// to it during the calculation.

#include "engine/CDirInfo.h"
#include "engine/CMachineDirInfo.h"
#include "engine/CReadAhead.h"
#include "engine/CRecordingPoster.h"
#include "engine/CTotalUpThread.h"
#include "engine/CTotalUpWalk.h"
#include "engine/DirInfoKind.h"
#include "engine/TotalUpMessages.h"
#include "engine/TreeTestUtil.h"
#include "platform/CMountTable.h"
#include "platform/DriveInfo.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/DriveListSkip.h"
#include "support/PrivateMounts.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Every node in tree order, one line each: depth, name, and every figure.
std::string Dump(CDirInfo& root) {
    std::string str;
    struct Item {
        CDirInfo* pNode;
        int nDepth;
    };
    std::vector<Item> pending{{&root, 0}};
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        CDirInfo& node = *item.pNode;
        char szShares[64];
        std::snprintf(szShares, sizeof szShares, "%.9f %.9f", node.GetShare(false),
                      node.GetShare(true));
        str += std::to_string(item.nDepth) + " " + node.GetName() +
               (node.IsSelf() ? " (self)" : "") + " " + std::to_string(node.GetTotalSize(false)) +
               " " + std::to_string(node.GetTotalSize(true)) + " " +
               std::to_string(node.GetTotalDirSize()) + " " + std::to_string(node.GetTotalFiles()) +
               " " + std::to_string(node.GetTotalFolders()) + " " +
               std::to_string(node.GetCountedFiles()) + " " +
               std::to_string(node.GetCountedFolders()) + " " + szShares + "\n";
        for (int i = node.GetChildCount() - 1; i >= 0; --i) {
            pending.push_back({node.GetChild(i), item.nDepth + 1});
        }
    }
    return str;
}

struct Outcome {
    uintptr_t nOutcome = 0;
    uint32_t nUnread = 0;
    size_t nProgress = 0;
    std::string strTree;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.nOutcome == b.nOutcome && a.nUnread == b.nUnread && a.nProgress == b.nProgress &&
           a.strTree == b.strTree;
}

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << "outcome " << outcome.nOutcome << ", " << outcome.nUnread << " unread, "
               << outcome.nProgress << " progress messages, tree:\n"
               << outcome.strTree.substr(0, 4000);
}

// The calculation options that change how the files are counted.
struct Options {
    bool bInclMyself = true;
    bool bExclDirEnt = false;
    uint32_t nAllocUnit = 512;
};

// A whole calculation of strPath on nThreads threads, as the window runs it.
Outcome Calculate(const std::string& strPath, int nThreads,
                  const std::function<void(CDirInfoThread&)>& fnOnProgress = nullptr,
                  const Options& options = {}) {
    CRecordingPoster poster;
    CTotalUpThread calculation(GetCurrentThreadId(), strPath, options.bInclMyself,
                               options.bExclDirEnt, options.nAllocUnit);
    if (fnOnProgress) {
        poster.m_hook = [&](uint32_t nMsg) {
            if (nMsg == WM_TOTALUP_PROGRESS) {
                fnOnProgress(calculation);
            }
        };
    }
    calculation.SetThreadCount(nThreads);
    Outcome outcome;
    if (!calculation.CreateThread() || !poster.WaitFor(WM_TOTALUP_FINISHED)) {
        return outcome;
    }
    calculation.StopAndWait();
    for (const CRecordingPoster::CMessage& message : poster.Messages()) {
        if (message.nMsg == WM_TOTALUP_PROGRESS) {
            ++outcome.nProgress;
        } else if (message.nMsg == WM_TOTALUP_FINISHED) {
            outcome.nOutcome = message.wParam;
        }
    }
    outcome.nUnread = calculation.GetUnreadFolders();
    outcome.strTree = Dump(*calculation.m_pRoot);
    return outcome;
}

// A deterministic tree of nFolders folders with files of assorted sizes,
// links among them, and folders of every width and depth.
void MakeMixed(const CTempTree& tree, int nFolders, unsigned nSeed) {
    std::mt19937 random(nSeed);
    std::vector<std::string> folders{""};
    for (int i = 0; i < nFolders; ++i) {
        const std::string& strParent = folders[random() % folders.size()];
        const std::string strFolder =
            (strParent.empty() ? "" : strParent + "/") + "d" + std::to_string(i);
        tree.MakeDir(strFolder);
        for (unsigned n = random() % 6; n > 0; --n) {
            tree.MakeFile(strFolder + "/f" + std::to_string(n), random() % 100000);
        }
        folders.push_back(strFolder);
    }
    tree.MakeLink("d0/loop", "..");
    tree.MakeLink("d1/dangling", "missing");
    tree.MakeLink("d2/to-d3", tree.Sub("d3"));
}

void ExpectSameOnEightThreads(const std::string& strPath) {
    const Outcome one = Calculate(strPath, 1);
    EXPECT_EQ(one.nOutcome, TOTALUP_DONE);
    EXPECT_EQ(Calculate(strPath, 8), one);
}

// The trees with no fault in them.
struct TreeCase {
    const char* pszName;
    std::function<void(const CTempTree&)> fnMake;
};

class ReadAheadTrees : public testing::TestWithParam<TreeCase> {};

TEST_P(ReadAheadTrees, EightThreadsGiveTheTreeOfOne) {
    CTempTree tree;
    GetParam().fnMake(tree);
    ExpectSameOnEightThreads(tree.Path());
}

// The pool sums up each folder's files as it lists them, in the unit of
// the calculation: the figures are those of one thread in every unit, with
// and without the own-files entries and the folder-entry space.
TEST(ReadAhead, EightThreadsGiveTheFiguresOfOneUnderEveryOption) {
    CTempTree tree;
    MakeMixed(tree, 400, 11);
    tree.MakeFile("d5/empty", 0);
    tree.MakeFile("d5/one-byte", 1);
    tree.MakeFile("d5/a-unit", 4096);
    tree.MakeFile("d5/past-a-unit", 4097);
    const Options cases[] = {
        {true, false, 0},   {true, false, 1},    {false, false, 512},
        {true, true, 4096}, {false, true, 3000}, {true, false, ALLOC_UNIT_CLUSTER},
    };
    for (const Options& options : cases) {
        SCOPED_TRACE(testing::Message()
                     << "unit " << options.nAllocUnit << ", own files " << options.bInclMyself
                     << ", no entry space " << options.bExclDirEnt);
        const Outcome one = Calculate(tree.Path(), 1, nullptr, options);
        EXPECT_EQ(one.nOutcome, TOTALUP_DONE);
        EXPECT_EQ(Calculate(tree.Path(), 8, nullptr, options), one);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ReadAheadTrees,
    testing::Values(TreeCase{"Mixed", [](const CTempTree& tree) { MakeMixed(tree, 3000, 7); }},
                    TreeCase{"Deep",
                             [](const CTempTree& tree) {
                                 // Far deeper than PATH_MAX and than the descriptor
                                 // budget, with siblings along the way.
                                 tree.MakeChain("chain", 2500, "level", 3);
                                 tree.MakeChain("other", 300, "x", 1);
                                 for (int i = 0; i < 40; ++i) {
                                     tree.MakeFile("bush/b" + std::to_string(i) + "/f", i);
                                 }
                             }},
                    TreeCase{"Wide",
                             [](const CTempTree& tree) {
                                 for (int i = 0; i < 5000; ++i) {
                                     tree.MakeFile("wide/w" + std::to_string(i) + "/f", i % 7);
                                 }
                                 tree.MakeFile("small/a/f", 1);
                             }},
                    TreeCase{"OddNames",
                             [](const CTempTree& tree) {
                                 const std::string longName(250, 'n');
                                 for (const std::string& strName :
                                      {std::string("tab\there"), std::string("line\nbreak"),
                                       std::string("back\\slash"), std::string("\xff\xfe invalid"),
                                       std::string("..dots"), std::string(" space "), longName,
                                       std::string("Größe_日本語")}) {
                                     tree.MakeFile(strName + "/" + strName, strName.size());
                                     tree.MakeDir(strName + "/" + strName + ".d/" + longName);
                                 }
                             }}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.pszName); });

TEST(ReadAhead, HundredThousandFoldersInOneUnderSixtyFourDescriptors) {
    CTempTree tree;
    for (int i = 0; i < 100000; ++i) {
        tree.MakeDir("wide/" + std::to_string(i));
    }
    tree.MakeFile("wide/7/f", 9);
    const Outcome one = Calculate(tree.Path(), 1);
    ASSERT_EQ(one.nOutcome, TOTALUP_DONE);
    EXPECT_EQ(Calculate(tree.Path(), 8), one);
    std::optional<std::string> result = RunInChild([&]() -> std::string {
        const struct rlimit limit = {64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return "setrlimit failed";
        }
        return Calculate(tree.Path(), 8) == one ? "same" : "different";
    });
    EXPECT_EQ(result.value_or("the child failed"), "same");
}

TEST(ReadAhead, MountPointsBelowAreListedNeverEntered) {
    CTempTree tree;
    MakeMixed(tree, 300, 11);
    tree.MakeDir("d5/mnt");
    tree.MakeDir("d5/mnt-twin");
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        std::string strSkip = MountTmpfs(tree.Sub("d5/mnt"));
        if (!strSkip.empty()) {
            return strSkip;
        }
        tree.MakeFile("d5/mnt/inside", 100);
        const Outcome one = Calculate(tree.Path(), 1);
        const Outcome eight = Calculate(tree.Path(), 8);
        if (!(one == eight)) {
            return "different";
        }
        // The mount's own file is never counted.
        return one.strTree.find(" mnt ") != std::string::npos ? "same" : "no mount point";
    });
    ASSERT_TRUE(result.has_value());
    if (IsSkip(*result)) {
        GTEST_SKIP() << *result;
    }
    EXPECT_EQ(*result, "same");
}

TEST(ReadAhead, UnreadableFoldersAreCountedAlike) {
    CTempTree tree;
    MakeMixed(tree, 500, 13);
    tree.MakeFile("d3/closed/hidden", 10);
    tree.MakeFile("d4/unsearchable/seen", 10);
    tree.MakeFile("d4/unsearchable/sub/f", 10);
    tree.Chmod("d3/closed", 0);
    tree.Chmod("d4/unsearchable", 0444);
    std::optional<std::string> result = RunInChild([&]() -> std::string {
        if (!DropReadPrivilege()) {
            return "skip: cannot drop the read privilege";
        }
        const Outcome one = Calculate(tree.Path(), 1);
        const Outcome eight = Calculate(tree.Path(), 8);
        if (one.nUnread != 3) {
            return "unread " + std::to_string(one.nUnread);
        }
        return one == eight ? "same" : "different";
    });
    tree.Chmod("d3/closed", 0755);
    tree.Chmod("d4/unsearchable", 0755);
    ASSERT_TRUE(result.has_value());
    if (IsSkip(*result)) {
        GTEST_SKIP() << *result;
    }
    EXPECT_EQ(*result, "same");
}

TEST(ReadAhead, FoldersThatVanishBeforeTheirListingAreUnreadAlike) {
    CTempTree tree;
    MakeMixed(tree, 400, 17);
    auto makeDoomed = [&] {
        tree.MakeFile("d2/doomed/f", 5);
        tree.MakeFile("d2/doomed/inner/g", 6);
        tree.MakeFile("d9/also/h", 7);
    };
    // Each goes just before it is opened, on whichever thread lists it.
    CReadAhead::SetListHook([&](const std::string& strName) {
        if (strName == "doomed" || strName == "also") {
            std::error_code error;
            std::filesystem::remove_all(tree.Sub(strName == "doomed" ? "d2/doomed" : "d9/also"),
                                        error);
        }
    });
    makeDoomed();
    const Outcome one = Calculate(tree.Path(), 1);
    makeDoomed();
    const Outcome eight = Calculate(tree.Path(), 8);
    CReadAhead::SetListHook(nullptr);
    EXPECT_EQ(one.nUnread, 2u);
    EXPECT_EQ(eight, one);
}

// The pool lists p, but not p/victim (it vanishes just then, and is back
// when the walk tries it); to list it, the walk reaches p again, and at that
// moment p is replaced by another folder with a victim of its own. The walk
// must check that it reached the very folder the pool listed: the stranger
// is never counted, as with one thread, where victim stays unreadable.
TEST(ReadAhead, FolderReplacedBeforeTheWalkReachesItAgainIsNotEntered) {
    std::vector<Outcome> outcomes;
    for (const int nThreads : {1, 8}) {
        CTempTree tree;
        tree.MakeFile("p/own", 11);
        tree.MakeFile("p/victim/f", 5);
        tree.MakeFile("other/f", 13);
        const std::string strP = tree.Sub("p");
        bool bHidden = false;
        bool bSwapped = false;
        CReadAhead::SetListHook([&](const std::string& strName) {
            if (strName == "victim" && !bHidden) {
                bHidden = true;
                std::filesystem::rename(tree.Sub("p/victim"), tree.Sub("p/victim-away"));
            }
        });
        CTotalUpWalk::SetReopenHook([&](const std::string& strPath) {
            if (strPath == strP && !bSwapped) {
                bSwapped = true;
                std::filesystem::rename(tree.Sub("p/victim-away"), tree.Sub("p/victim"));
                std::filesystem::rename(strP, tree.Sub("p-listed"));
                tree.MakeFile("p/victim/f", 999);
            }
        });
        outcomes.push_back(Calculate(tree.Path(), nThreads));
        CReadAhead::SetListHook(nullptr);
        CTotalUpWalk::SetReopenHook(nullptr);
        EXPECT_TRUE(bHidden);
        // With one thread the walk holds p's descriptor throughout.
        EXPECT_EQ(bSwapped, nThreads > 1);
        // The root's line: depth, name, then its size, without the stranger.
        std::istringstream root(outcomes.back().strTree);
        std::string strDepth;
        std::string strName;
        uint64_t nSize = 0;
        root >> strDepth >> strName >> nSize;
        EXPECT_EQ(nSize, 11u + 13u) << nThreads << " threads";
    }
    EXPECT_EQ(outcomes[0].nOutcome, TOTALUP_DONE);
    EXPECT_EQ(outcomes[0].nUnread, 1u);
    EXPECT_EQ(outcomes[1].nUnread, outcomes[0].nUnread);
    EXPECT_EQ(outcomes[1].nOutcome, outcomes[0].nOutcome);
}

// A listing that hangs until released, on whichever thread lists it.
class CHangingListing {
public:
    explicit CHangingListing(std::string strName) : m_strName(std::move(strName)) {
        CReadAhead::SetListHook([this](const std::string& strListed) {
            std::unique_lock lock(m_mutex);
            m_listed.push_back(strListed);
            m_cond.notify_all();
            if (strListed != m_strName) {
                return;
            }
            m_bHanging = true;
            m_cond.notify_all();
            m_cond.wait(lock, [this] { return m_bReleased; });
        });
    }
    CHangingListing(const CHangingListing&) = delete;
    CHangingListing& operator=(const CHangingListing&) = delete;
    ~CHangingListing() {
        Release();
        // The thread left in the listing ends once it returns.
        for (int i = 0; i < 6000 && CReadAhead::CountLiveThreads() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        CReadAhead::SetListHook(nullptr);
    }
    bool WaitUntilHanging() {
        std::unique_lock lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::minutes(1), [this] { return m_bHanging; });
    }
    // Waits until a folder named strName is about to be listed.
    bool WaitUntilListed(const std::string& strName) {
        std::unique_lock lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::minutes(1), [&] {
            return std::find(m_listed.begin(), m_listed.end(), strName) != m_listed.end();
        });
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_cond.notify_all();
    }

private:
    std::string m_strName;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bHanging = false;
    bool m_bReleased = false;
    std::vector<std::string> m_listed;
};

TEST(ReadAhead, StopWhileAListingHangsEndsTheCalculationWithThePartialTree) {
    CTempTree tree;
    for (int i = 0; i < 6; ++i) {
        tree.MakeFile("c" + std::to_string(i) + "/f", 10);
    }
    tree.MakeFile("c3/stuck/g", 10);
    CHangingListing hanging("stuck");
    CRecordingPoster poster;
    CTotalUpThread calculation(GetCurrentThreadId(), tree.Path(), true, false, 0);
    calculation.SetThreadCount(8);
    ASSERT_TRUE(calculation.CreateThread());
    ASSERT_TRUE(hanging.WaitUntilHanging());
    // Returns although the listing still hangs.
    calculation.StopAndWait();
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_STOPPED);
    CDirInfo* pRoot = calculation.m_pRoot;
    // The stop may come before the walk reaches c3, read ahead already.
    CDirInfo* pStuck = ChildNamed(*ChildNamed(*pRoot, "c3"), "stuck");
    EXPECT_EQ(pStuck != nullptr ? pStuck->GetChildCount() : 0, 0);
    // The folders after c3 in the listing's order were never read.
    EXPECT_LT(pRoot->GetTotalFiles(), 7u);
}

// A mount table whose drives are the given folders, each a device of its
// own.
std::string DriveTable(const std::vector<std::string>& drives) {
    std::string strTable;
    int nDevice = 1;
    for (const std::string& strDrive : drives) {
        strTable += std::to_string(20 + nDevice) + " 1 254:" + std::to_string(nDevice) + " / " +
                    strDrive + " rw - ext4 /dev/vd" + std::to_string(nDevice) + " rw\n";
        ++nDevice;
    }
    return strTable;
}

// "My Computer" over drives read all at once: node by node the tree of one
// thread, also when a drive vanished after the drives were found.
TEST(ReadAhead, DrivesGiveTheTreeOfOneThread) {
    CTempTree tree;
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(tree.Path());
    MakeMixed(tree, 600, 23);
    std::vector<std::string> drives;
    for (const char* pszDrive : {"d1", "d2", "gone", "d3"}) {
        drives.push_back(tree.Sub(pszDrive));
    }
    tree.MakeFile("gone/f", 4);
    std::vector<std::string> dumps;
    for (const int nThreads : {1, 8}) {
        CRecordingPoster poster;
        CTotalUpThread calculation(GetCurrentThreadId(), tree.Path(), true, false, 512);
        calculation.SetThreadCount(nThreads);
        CMachineDirInfo machine(&calculation, "My Computer", true, false, 512);
        ASSERT_EQ(machine.ScanDrives(CMountTable::Parse(DriveTable(drives))), 4);
        std::filesystem::rename(tree.Sub("gone"), tree.Sub("went"));
        EXPECT_TRUE(machine.TotalUp(0));
        std::filesystem::rename(tree.Sub("went"), tree.Sub("gone"));
        dumps.push_back(Dump(machine));
    }
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_GT(dumps[0].size(), 600u * 20u);
}

// "My Computer" with three drives, the second of which hangs when it is
// listed: the third is read all the same, to its deepest folder, while the
// walk waits for the second; a stop ends the calculation.
TEST(ReadAhead, DrivesAreReadAtOnceAndOneThatHangsHoldsUpNoOther) {
    CTempTree tree;
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(tree.Path());
    tree.MakeFile("a/sub/f", 1);
    tree.MakeFile("b/sub/f", 2);
    tree.MakeFile("c/deep/deepest/f", 3);
    const std::string strTable = DriveTable({tree.Sub("a"), tree.Sub("b"), tree.Sub("c")});
    CHangingListing hanging(tree.Sub("b"));
    CRecordingPoster poster;
    CTotalUpThread calculation(GetCurrentThreadId(), tree.Path(), true, false, 0);
    calculation.SetThreadCount(8);
    CMachineDirInfo machine(&calculation, "My Computer", true, false, 0);
    ASSERT_EQ(machine.ScanDrives(CMountTable::Parse(strTable)), 3);
    std::promise<bool> ended;
    std::thread walk([&] { ended.set_value(machine.TotalUp(0)); });
    EXPECT_TRUE(hanging.WaitUntilHanging());
    EXPECT_TRUE(hanging.WaitUntilListed("deepest"));
    calculation.m_hStopEvent.Set();
    std::future<bool> result = ended.get_future();
    // Ends although the listing still hangs (generously timed, so that a
    // slow machine never fails it).
    const bool bEnded = result.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    if (!bEnded) {
        hanging.Release();
    }
    walk.join();
    ASSERT_TRUE(bEnded);
    EXPECT_FALSE(result.get());
}

TEST(ReadAhead, StopAfterTheFirstChildKeepsThePartialTreeOfOneThread) {
    CTempTree tree;
    MakeMixed(tree, 2000, 19);
    // The stop comes with the progress of the start folder's first child;
    // the walk ends at the next folder, the second child.
    auto stopAtTheSecond = [](CDirInfoThread& calculation) {
        static thread_local int t_nProgress = 0;
        if (++t_nProgress == 2) {
            calculation.m_hStopEvent.Set();
            t_nProgress = 0;
        }
    };
    const Outcome one = Calculate(tree.Path(), 1, stopAtTheSecond);
    EXPECT_EQ(one.nOutcome, TOTALUP_STOPPED);
    EXPECT_EQ(one.nProgress, 3u);
    EXPECT_EQ(Calculate(tree.Path(), 8, stopAtTheSecond), one);
    EXPECT_LT(one.strTree.size(), Calculate(tree.Path(), 8).strTree.size());
}

TEST(ReadAhead, ChosenThreadsAreOneOnARotatingDiskElseTheCoresWithinTheCap) {
    CTempTree tree;
    const int nCores = static_cast<int>(std::thread::hardware_concurrency());
    const int nExpected = IsOnRotationalDisk(tree.Path()) ? 1 : std::clamp(nCores, 1, 16);
    EXPECT_EQ(CReadAhead::ChooseThreadCount(tree.Path()), nExpected);
    // Not a disk at all: the cores.
    EXPECT_FALSE(IsOnRotationalDisk("/proc"));
    EXPECT_EQ(CReadAhead::ChooseThreadCount("/proc"), std::clamp(nCores, 1, 16));
}

} // namespace
