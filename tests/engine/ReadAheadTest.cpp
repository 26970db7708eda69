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
#include "engine/TreeShapes.h"
#include "engine/TreeTestUtil.h"
#include "platform/CMountTable.h"
#include "platform/DriveInfo.h"
#include "platform/RotatingDisk.h"
#include "platform/UsableCpus.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/DriveListSkip.h"
#include "support/PrivateMounts.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <tuple>
#include <unistd.h>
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
               std::to_string(node.GetCountedFolders()) + " " + szShares + " kind " +
               std::to_string(static_cast<int>(node.GetKind())) + "\n";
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

// The mixed tree with links among its folders.
void MakeMixed(const CTempTree& tree, int nFolders, unsigned nSeed) {
    MakeMixedFolders(tree, nFolders, nSeed);
    tree.MakeLink("d2/to-d3", tree.Sub("d3"));
}

void ExpectSameOnEightThreads(const std::string& strPath) {
    const Outcome one = Calculate(strPath, 1);
    EXPECT_EQ(one.nOutcome, TOTALUP_DONE);
    EXPECT_EQ(Calculate(strPath, 8), one);
}

// The trees with no fault in them.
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
                    TreeCase{"Deep", &MakeDeepTree}, TreeCase{"Wide", &MakeWideTree},
                    TreeCase{"OddNames", &MakeOddNamesTree}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.pszName); });

// Sends a caught signal, over and over, to every thread of the process but
// the test's own and the sender, as a shell's stop and continue reach every
// thread of a job: a listing read then returns early.
class SignalStorm {
public:
    SignalStorm() {
        struct sigaction action = {};
        action.sa_handler = [](int) {};
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR2, &action, &m_previous);
        m_sender = std::thread([this] { Send(); });
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;
    ~SignalStorm() {
        m_bStop = true;
        m_sender.join();
        ::sigaction(SIGUSR2, &m_previous, nullptr);
    }
    uint64_t Sent() const { return m_nSent; }

private:
    void Send() {
        const pid_t nSelf = static_cast<pid_t>(::syscall(SYS_gettid));
        while (!m_bStop) {
            DIR* pTasks = ::opendir("/proc/self/task");
            if (pTasks == nullptr) {
                return;
            }
            while (const dirent* pTask = ::readdir(pTasks)) {
                const pid_t nTid = static_cast<pid_t>(std::atoi(pTask->d_name));
                if (nTid > 0 && nTid != nSelf && nTid != ::getpid() &&
                    ::syscall(SYS_tgkill, ::getpid(), nTid, SIGUSR2) == 0) {
                    ++m_nSent;
                }
            }
            ::closedir(pTasks);
        }
    }

    struct sigaction m_previous = {};
    std::atomic<bool> m_bStop{false};
    std::atomic<uint64_t> m_nSent{0};
    std::thread m_sender;
};

class ReadAheadSignals : public testing::TestWithParam<int> {};

// A read cut short by a signal is not the end of the folder.
TEST_P(ReadAheadSignals, SignalsDuringTheListingsLoseNoEntry) {
    CTempTree tree;
    MakeMixed(tree, 300, 5);
    for (int i = 0; i < 3000; ++i) {
        tree.MakeFile("d7/many/file-with-a-longer-name-" + std::to_string(i), i);
    }
    const Outcome quiet = Calculate(tree.Path(), GetParam());
    ASSERT_EQ(quiet.nOutcome, TOTALUP_DONE);
    SignalStorm storm;
    for (int nRound = 0; nRound < 5; ++nRound) {
        SCOPED_TRACE(testing::Message() << "round " << nRound);
        EXPECT_EQ(Calculate(tree.Path(), GetParam()), quiet);
    }
    EXPECT_GT(storm.Sent(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Threads, ReadAheadSignals, testing::Values(1, 8));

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

// Where the pool cannot win, the walk lists alone: on few descriptors the
// pool never starts, and on a chain of folders, with nothing to read
// ahead, it gives way once it has seen the tree stay narrow. Either way
// the figures are those of one thread.
TEST(ReadAhead, WalkListsAloneWhereThePoolCannotWin) {
    struct Case {
        const char* pszName;
        // The descriptors the process may open; 0: as they are.
        rlim_t nDescriptors;
        std::function<void(const CTempTree&)> fnMake;
        // The folder whose listing shows who lists.
        std::string strWatched;
        // What the child says: who listed it, and how many threads of a
        // pool were alive then when no pool ever started.
        std::string strExpected;
    } cases[] = {
        {"few descriptors", 64,
         [](const CTempTree& tree) {
             for (int i = 0; i < 200; ++i) {
                 tree.MakeFile("b" + std::to_string(i) + "/sub/f", i);
             }
             tree.MakeFile("b199/sub/watched/f", 1);
         },
         "watched", "listed by the walk, live pool threads 0"},
        {"narrow chain", 0,
         [](const CTempTree& tree) {
             tree.MakeChain("chain", 600, "c", 5);
             std::string strDeepest = "chain";
             for (int i = 0; i < 600; ++i) {
                 strDeepest += "/c";
             }
             tree.MakeFile(strDeepest + "/watched/f", 1);
         },
         "watched", "listed by the walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTempTree tree;
        c.fnMake(tree);
        const Outcome one = Calculate(tree.Path(), 1);
        ASSERT_EQ(one.nOutcome, TOTALUP_DONE);
        std::optional<std::string> result = RunInChild([&]() -> std::string {
            if (c.nDescriptors != 0) {
                const struct rlimit limit = {c.nDescriptors, c.nDescriptors};
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                    return "setrlimit failed";
                }
            }
            // Who lists the watched folder: the calculation's own thread,
            // which posts the progress, or a thread of the pool.
            std::atomic<int> nLiveThreads{-1};
            std::thread::id worker;
            CReadAhead::SetListHook([&](const std::string& strName) {
                if (strName == c.strWatched) {
                    worker = std::this_thread::get_id();
                    nLiveThreads = CReadAhead::CountLiveThreads();
                }
            });
            std::thread::id progress;
            const Outcome eight = Calculate(
                tree.Path(), 8, [&](CDirInfoThread&) { progress = std::this_thread::get_id(); });
            CReadAhead::SetListHook(nullptr);
            if (!(eight == one)) {
                return "figures differ";
            }
            if (worker != progress) {
                return "listed by a thread of the pool";
            }
            if (c.nDescriptors == 0) {
                return "listed by the walk";
            }
            return "listed by the walk, live pool threads " + std::to_string(nLiveThreads.load());
        });
        EXPECT_EQ(result.value_or("the child failed"), c.strExpected);
    }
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
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "same");
}

// A way to mount something on strTarget, a folder of tree; the text for a
// skip on failure, else empty.
struct LateMount {
    const char* pszName;
    std::function<std::string(const CTempTree& tree, const CTempTree& other,
                              const std::string& strTarget)>
        fnMount;
};

// The root lines of two dumps, and their first lines that differ.
std::string FirstDifference(const std::string& strA, const std::string& strB) {
    std::istringstream a(strA);
    std::istringstream b(strB);
    std::string strLineA;
    std::string strLineB;
    std::string str;
    bool bFirst = true;
    while (std::getline(a, strLineA) && std::getline(b, strLineB)) {
        if (bFirst || strLineA != strLineB) {
            str += strLineA + "\n" + strLineB + "\n";
            if (!bFirst) {
                break;
            }
        }
        bFirst = false;
    }
    return str;
}

void PrintTo(const LateMount& mount, std::ostream* pOut) {
    *pOut << mount.pszName;
}

std::string BindMount(const std::string& strSource, const std::string& strTarget) {
    if (::mount(strSource.c_str(), strTarget.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return "skip: bind mount failed: " + std::string(std::strerror(errno));
    }
    return std::string();
}

class ReadAheadLateMounts : public testing::TestWithParam<std::tuple<LateMount, int>> {};

// A folder mounted on after its parent was listed, just before it is opened
// (on whichever thread opens it), is a mount point like one mounted before
// the calculation began: listed with zero figures, never entered.
TEST_P(ReadAheadLateMounts, FolderMountedOnDuringTheWalkIsAMountPointWithZeroFigures) {
    const auto& [mount, nThreads] = GetParam();
    CTempTree tree;
    MakeMixed(tree, 300, 19);
    tree.MakeFile("zone/before/f", 3);
    tree.MakeFile("zone/late/covered", 1000);
    tree.MakeFile("zone/late/inner/covered", 2000);
    tree.MakeFile("zone/after/f", 5);
    CTempTree other;
    other.MakeFile("f", 12345);
    other.MakeFile("sub/g", 678);
    const std::string strTarget = tree.Sub("zone/late");
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        std::string strFailure = mount.fnMount(tree, other, strTarget);
        if (!strFailure.empty()) {
            return strFailure;
        }
        const Outcome atStart = Calculate(tree.Path(), nThreads);
        if (::umount2(strTarget.c_str(), MNT_DETACH) != 0) {
            return "umount failed";
        }
        if (atStart.strTree.find("\n2 late 0 0 0 0 0 0 0 ") == std::string::npos) {
            return "mounted at the start, late has figures:\n" + atStart.strTree;
        }
        std::atomic<bool> bMounted{false};
        CReadAhead::SetListHook([&](const std::string& strName) {
            if (strName == "late" && !bMounted.exchange(true)) {
                strFailure = mount.fnMount(tree, other, strTarget);
            }
        });
        const Outcome during = Calculate(tree.Path(), nThreads);
        CReadAhead::SetListHook(nullptr);
        if (!strFailure.empty()) {
            return strFailure;
        }
        if (!bMounted) {
            return "late was never opened";
        }
        if (!(during == atStart)) {
            return "mounted during the walk, then at the start:\n" +
                   FirstDifference(during.strTree, atStart.strTree);
        }
        return "same";
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "same");
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, ReadAheadLateMounts,
    testing::Combine(testing::Values(
                         // On the same device: only the mount shows it.
                         LateMount{"AnotherFolderBound",
                                   [](const CTempTree& /*tree*/, const CTempTree& other,
                                      const std::string& strTarget) {
                                       return BindMount(other.Path(), strTarget);
                                   }},
                         // The walk would go round the tree again.
                         LateMount{"TheTreesOwnRootBound",
                                   [](const CTempTree& tree, const CTempTree& /*other*/,
                                      const std::string& strTarget) {
                                       return BindMount(tree.Path(), strTarget);
                                   }},
                         LateMount{"TmpfsWithFiles",
                                   [](const CTempTree& tree, const CTempTree& /*other*/,
                                      const std::string& strTarget) {
                                       std::string strSkip = MountTmpfs(strTarget, "size=1m");
                                       if (strSkip.empty()) {
                                           tree.MakeFile("zone/late/inside", 777);
                                           tree.MakeFile("zone/late/deeper/inside", 55);
                                       }
                                       return strSkip;
                                   }}),
                     testing::Values(1, 8)),
    [](const testing::TestParamInfo<std::tuple<LateMount, int>>& info) {
        return std::string(std::get<0>(info.param).pszName) + "On" +
               std::to_string(std::get<1>(info.param)) + "Threads";
    });

TEST(ReadAhead, UnreadableFoldersAreCountedAlike) {
    CTempTree tree;
    MakeMixed(tree, 500, 13);
    tree.MakeFile("d3/closed/hidden", 10);
    tree.MakeFile("d4/unsearchable/seen", 10);
    tree.MakeFile("d4/unsearchable/sub/f", 10);
    tree.Chmod("d3/closed", 0);
    tree.Chmod("d4/unsearchable", 0444);
    std::optional<std::string> result = RunUnprivileged([&]() -> std::string {
        const Outcome one = Calculate(tree.Path(), 1);
        const Outcome eight = Calculate(tree.Path(), 8);
        if (one.nUnread != 3) {
            return "unread " + std::to_string(one.nUnread);
        }
        return one == eight ? "same" : "different";
    });
    tree.Chmod("d3/closed", 0755);
    tree.Chmod("d4/unsearchable", 0755);
    ASSERT_CHILD_RAN(result);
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

// Off a rotating disk: four threads per CPU the process may use, at most
// 64 (or one per CPU where they are more).
int ExpectedChoice(int nCpus) {
    return std::min(4 * nCpus, std::max(nCpus, 64));
}

TEST(ReadAhead, ChosenThreadsAreOneOnARotatingDiskElseFourPerUsableCpuWithinTheCap) {
    CTempTree tree;
    const int nCpus = CountUsableCpus();
    const int nExpected = IsOnPhysicalRotatingDisk(tree.Path()) ? 1 : ExpectedChoice(nCpus);
    EXPECT_EQ(CReadAhead::ChooseThreadCount(tree.Path()), nExpected);
    // Not a disk at all: the CPUs.
    EXPECT_FALSE(IsOnPhysicalRotatingDisk("/proc"));
    EXPECT_EQ(CReadAhead::ChooseThreadCount("/proc"), ExpectedChoice(nCpus));
    // A process kept to two CPUs chooses for two, whatever the machine has,
    // and a calculation there lists on no more than two threads at once; it
    // starts the threads beyond them only while listings sleep on the
    // device.
    if (std::thread::hardware_concurrency() >= 2 && !IsOnPhysicalRotatingDisk(tree.Path())) {
        MakeMixed(tree, 600, 5);
        const std::optional<std::string> result = RunInChild([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(0, &set);
            CPU_SET(1, &set);
            if (::sched_setaffinity(0, sizeof set, &set) != 0) {
                return std::string("sched_setaffinity failed");
            }
            // The threads started: at least the CPUs, at most the turns'
            // bound of four per CPU, however many were asked for.
            std::string strResult =
                std::to_string(CReadAhead::ChooseThreadCount("/proc")) + " chosen;";
            for (const int nAsked : {0, 64}) {
                CRecordingPoster poster;
                CTotalUpThread calculation(GetCurrentThreadId(), tree.Path(), true, false, 512);
                calculation.SetThreadCount(nAsked);
                if (!calculation.CreateThread() || !poster.WaitFor(WM_TOTALUP_FINISHED)) {
                    return std::string("no calculation");
                }
                calculation.StopAndWait();
                const int nUsed = calculation.GetThreadsUsed();
                strResult +=
                    " " + std::to_string(nAsked) + " asked: " +
                    (nUsed >= 2 && nUsed <= 8 ? std::string("2 to 8") : std::to_string(nUsed)) +
                    " used, " + std::to_string(calculation.GetThreadsAtOnce()) + " at once;";
            }
            return strResult;
        });
        EXPECT_EQ(result.value_or("the child failed"),
                  "8 chosen; 0 asked: 2 to 8 used, 2 at once; 64 asked: 2 to 8 used, 2 at once;");
    }
}

// Many more threads than CPUs (most of them wait for their turn, and more
// turns come only while listings sleep) give the tree of one, node by node,
// with a kept folder for each of them and the read-ahead bound reached.
TEST(ReadAhead, SixtyFourThreadsGiveTheTreeOfOne) {
    CTempTree tree;
    MakeMixed(tree, 3000, 7);
    for (int i = 0; i < 300; ++i) {
        tree.MakeDir("wide/w" + std::to_string(i) + "/a/b");
    }
    const Outcome one = Calculate(tree.Path(), 1);
    ASSERT_EQ(one.nOutcome, TOTALUP_DONE);
    EXPECT_EQ(Calculate(tree.Path(), 64), one);
    EXPECT_EQ(Calculate(tree.Path(), 256), one);
}

// The threads beyond the turns sleep until a turn is theirs: a thread that
// ends a listing takes up the next with the turn it holds, and a waiting
// thread is woken only for a turn nobody else takes first.
TEST(ReadAhead, ThreadsBeyondTheTurnsAreWokenOnlyForATurnTheyGet) {
    CTempTree tree;
    MakeMixed(tree, 3000, 11);
    const Outcome one = Calculate(tree.Path(), 1);
    ASSERT_EQ(one.nOutcome, TOTALUP_DONE);
    const long nBefore = CReadAhead::CountWakesWithoutTurn();
    EXPECT_EQ(Calculate(tree.Path(), 64), one);
    EXPECT_EQ(CReadAhead::CountWakesWithoutTurn() - nBefore, 0);
}

} // namespace
