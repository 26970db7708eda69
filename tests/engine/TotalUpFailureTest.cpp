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

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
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

TEST(TotalUpFailure, MemoryExhaustedOnAListingThreadEndsWithFailure) {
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
    CRecordingPoster poster;
    std::thread::id worker;
    poster.m_hook = [&worker](uint32_t) { worker = std::this_thread::get_id(); };
    // The listing of "fails" runs out of memory part-way, on a pool thread.
    std::thread::id failing;
    CReadAhead::SetListHook([&failing](const std::string& strName) {
        if (strName == "fails") {
            failing = std::this_thread::get_id();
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
    EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_FAILED);
    EXPECT_NE(failing, std::thread::id());
    EXPECT_NE(failing, worker);
    EXPECT_EQ(pCalculation->m_pRoot->GetChildCount(), 21);
    // The pool's threads are gone with the calculation, and what they
    // held is freed (the leak check of the sanitizer builds sees to it).
    EXPECT_EQ(CReadAhead::CountLiveThreads(), 0);
    pCalculation.reset();
}

} // namespace
