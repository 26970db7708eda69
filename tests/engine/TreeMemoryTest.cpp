// A discarded calculation gives the memory of its tree back to the system.
// The allocator keeps freed memory for later allocations, and gives it back
// by itself only from the end of its heap: a block allocated after the
// tree, as the next calculation's or the window's own allocations are,
// keeps all of the tree's memory resident though it is free.
//
// This file has an executable of its own: it sets the allocator to one
// arena before any thread starts, so that the tree lies in the main heap
// whose pages the test can count.

#include "engine/CDirInfo.h"
#include "engine/CRecordingPoster.h"
#include "engine/CTotalUpThread.h"
#include "engine/TotalUpMessages.h"
#include "support/CTempTree.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSystemAllocator = false;
#else
constexpr bool kSystemAllocator = true;
#endif

// The resident bytes of the main arena's heap.
size_t HeapResidentBytes() {
    std::ifstream smaps("/proc/self/smaps");
    std::string strLine;
    bool bInHeap = false;
    while (std::getline(smaps, strLine)) {
        if (strLine.find(" [heap]") != std::string::npos) {
            bInHeap = true;
        } else if (bInHeap && strLine.starts_with("Rss:")) {
            return std::stoul(strLine.substr(4)) * 1024;
        }
    }
    return 0;
}

TEST(TreeMemory, DiscardedTreeIsNotKeptResident) {
    if (!kSystemAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator stands in for the system's";
    }
    // One arena for every thread, and blocks of any size from the heap.
    ASSERT_EQ(::mallopt(M_ARENA_MAX, 1), 1);
    ASSERT_EQ(::mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024), 1);
    CTempTree tree;
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 200; ++j) {
            tree.MakeDir("d" + std::to_string(i) + "/e" + std::to_string(j));
        }
    }
    const size_t nInUseBefore = ::mallinfo2().uordblks;
    CRecordingPoster poster;
    auto pCalculation =
        std::make_unique<CTotalUpThread>(GetCurrentThreadId(), tree.Path(), true, true, 4096);
    // The calculation's own thread alone: no read-ahead threads.
    pCalculation->SetThreadCount(1);
    ASSERT_TRUE(pCalculation->CreateThread());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    ASSERT_EQ(pCalculation->m_pRoot->GetTotalFolders(), 100u * 201u);
    const size_t nTreeBytes = ::mallinfo2().uordblks - nInUseBefore;
    ASSERT_GT(nTreeBytes, size_t{4} * 1024 * 1024);
    // Allocated after the tree, kept after it.
    void* pLater = std::malloc(size_t{256} * 1024);
    ASSERT_NE(pLater, nullptr);
    static_cast<char*>(pLater)[0] = 1;

    pCalculation.reset();
    const struct mallinfo2 after = ::mallinfo2();
    // The allocator holds the tree's memory free (it could not shrink the
    // heap), and that free memory is not resident.
    EXPECT_GE(after.fordblks, nTreeBytes / 2);
    const size_t nResident = HeapResidentBytes();
    const size_t nResidentFree = nResident > after.uordblks ? nResident - after.uordblks : 0;
    EXPECT_LT(nResidentFree, nTreeBytes / 8)
        << "of " << after.fordblks << " free bytes, " << nResidentFree << " stay resident";
    std::free(pLater);
}

} // namespace
