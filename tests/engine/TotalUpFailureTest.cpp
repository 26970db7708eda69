// Memory exhaustion during a calculation, made to happen on the worker
// thread by a replaced operator new that fails after a set number of
// allocations. This file has an executable of its own, since the
// replacement applies to the whole program.

#include "engine/CDirInfo.h"
#include "engine/CReadAhead.h"
#include "engine/CRecordingPoster.h"
#include "engine/CTotalUpThread.h"
#include "engine/TotalUpMessages.h"
#include "support/CTempTree.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>

namespace {

// Allocations left before the next one fails, on this thread; -1: never.
thread_local long t_nAllocationsLeft = -1;

void* Allocate(std::size_t nSize) {
    if (t_nAllocationsLeft == 0) {
        t_nAllocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (t_nAllocationsLeft > 0) {
        --t_nAllocationsLeft;
    }
    void* p = std::malloc(nSize == 0 ? 1 : nSize);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

void* operator new(std::size_t nSize) {
    return Allocate(nSize);
}
void* operator new[](std::size_t nSize) {
    return Allocate(nSize);
}
// The nothrow forms too (the standard library's temporary buffers use
// them), so that every form is paired with the deletes below.
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept {
    try {
        return Allocate(nSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept {
    try {
        return Allocate(nSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(TotalUpFailure, MemoryExhaustedEndsWithFailureAndKeepsThePartialTree) {
    CTempTree tree;
    tree.MakeFile("own", 3);
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            tree.MakeFile("c" + std::to_string(i) + "/s" + std::to_string(j) + "/f", 1);
        }
    }
    CRecordingPoster poster;
    // After the root's scan, the worker's 100th allocation fails.
    poster.m_hook = [](uint32_t nMsg) {
        if (nMsg == WM_TOTALUP_PROGRESS && t_nAllocationsLeft < 0) {
            t_nAllocationsLeft = 100;
        }
    };
    auto pCalculation =
        std::make_unique<CTotalUpThread>(GetCurrentThreadId(), tree.Path(), true, true, 0);
    ASSERT_TRUE(pCalculation->CreateThread());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    std::vector<CRecordingPoster::CMessage> messages = poster.Messages();
    ASSERT_GE(messages.size(), 3u);
    const size_t n = messages.size();
    EXPECT_EQ(messages[n - 3].nMsg, WM_SYSKEYDOWN);
    EXPECT_EQ(messages[n - 2].nMsg, WM_SYSKEYUP);
    EXPECT_EQ(messages[n - 1].nMsg, WM_TOTALUP_FINISHED);
    EXPECT_EQ(messages[n - 1].wParam, TOTALUP_FAILED);
    // The root's scan stands, and the tree stays readable.
    CDirInfo* pRoot = pCalculation->m_pRoot;
    EXPECT_EQ(pRoot->GetChildCount(), 21);
    EXPECT_GE(pRoot->GetTotalFiles(), 1u);
    EXPECT_LT(pRoot->GetTotalFiles(), 1u + 400u);
    pRoot->Sort(SORT_SIZE_DESC);
    pCalculation.reset();
}

// The figures of a calculation, and its outcome.
struct Totals {
    uintptr_t nOutcome = 0;
    uint64_t nSize = 0;
    uint32_t nFiles = 0;
    uint32_t nFolders = 0;
    int nChildren = 0;
    bool operator==(const Totals&) const = default;
};

Totals TotalsOf(uintptr_t nOutcome, CDirInfo& root) {
    return {nOutcome, root.GetTotalSize(false), root.GetTotalFiles(), root.GetTotalFolders(),
            root.GetChildCount()};
}

Totals Calculate(const std::string& strPath, int nThreads) {
    CRecordingPoster poster;
    CTotalUpThread calculation(GetCurrentThreadId(), strPath, true, true, 0);
    calculation.SetThreadCount(nThreads);
    if (!calculation.CreateThread() || !poster.WaitFor(WM_TOTALUP_FINISHED)) {
        return {};
    }
    calculation.StopAndWait();
    return TotalsOf(poster.Messages().back().wParam, *calculation.m_pRoot);
}

// A thread of the pool that runs out of memory leaves its folder to the
// walk and the pool: the calculation goes on with fewer threads, down to
// the walk alone, and its figures are those of one thread.
TEST(TotalUpFailure, MemoryExhaustedOnListingThreadsLeavesTheirFoldersToTheWalk) {
    CTempTree tree;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            tree.MakeFile("c" + std::to_string(i) + "/s" + std::to_string(j) + "/f", 1);
        }
    }
    // Sub-folders, so that listing "fails" allocates more than once: the
    // pool keeps a record per sub-folder, while it only sums up the files.
    for (const char* pszSub : {"a", "b", "c", "d"}) {
        tree.MakeFile(std::string("c3/fails/") + pszSub + "/f", 1);
    }
    const Totals one = Calculate(tree.Path(), 1);
    ASSERT_EQ(one.nOutcome, TOTALUP_DONE);
    ASSERT_EQ(one.nFiles, 404u);
    struct Case {
        const char* pszName;
        // Whether a listing of this folder on a pool thread runs out of
        // memory part-way.
        std::function<bool(const std::string& strName)> fnFails;
    } cases[] = {
        {"one folder", [](const std::string& strName) { return strName == "fails"; }},
        {"every folder", [](const std::string&) { return true; }},
    };
    for (const Case& c : cases) {
        // The worker is known before the pool lists anything it waits for:
        // the first progress message comes after the start folder's scan.
        std::mutex mutex;
        std::condition_variable known;
        std::optional<std::thread::id> worker;
        CRecordingPoster poster;
        poster.m_hook = [&](uint32_t) {
            std::lock_guard lock(mutex);
            if (!worker) {
                worker = std::this_thread::get_id();
                known.notify_all();
            }
        };
        std::atomic<int> nFailed{0};
        CReadAhead::SetListHook([&](const std::string& strName) {
            std::unique_lock lock(mutex);
            known.wait(lock, [&] { return worker.has_value(); });
            if (std::this_thread::get_id() != *worker && c.fnFails(strName)) {
                ++nFailed;
                t_nAllocationsLeft = 1;
            }
        });
        auto pCalculation =
            std::make_unique<CTotalUpThread>(GetCurrentThreadId(), tree.Path(), true, true, 0);
        pCalculation->SetThreadCount(8);
        ASSERT_TRUE(pCalculation->CreateThread());
        ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
        pCalculation->StopAndWait();
        CReadAhead::SetListHook(nullptr);
        EXPECT_GE(nFailed.load(), 1) << c.pszName;
        EXPECT_EQ(TotalsOf(poster.Messages().back().wParam, *pCalculation->m_pRoot), one)
            << c.pszName;
        // The pool's threads are gone with the calculation, and what they
        // held is freed (the leak check of the sanitizer builds sees to it).
        EXPECT_EQ(CReadAhead::CountLiveThreads(), 0) << c.pszName;
        pCalculation.reset();
    }
}

} // namespace
