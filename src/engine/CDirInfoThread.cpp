#include "engine/CDirInfoThread.h"

#include "engine/CDirInfo.h"
#include "engine/CHardLinkSet.h"
#include "engine/CRunningTotals.h"
#include "engine/TotalUpMessages.h"

#include <atomic>
#include <malloc.h>
#include <mutex>
#include <new>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

namespace {

// The nice value of THREAD_PRIORITY_ABOVE_NORMAL: one step above normal.
constexpr int kAboveNormalNice = -1;

// The malloc arenas of the process. The threads that list folders allocate
// what they list and the worker frees it: with an arena for each thread,
// every arena would keep its own freed memory, megabytes in all. Under a
// limit on the address space one arena is all: each further arena reserves
// 64 MB of address space beyond what it holds, and a thread that cannot
// get one maps a page for every allocation.
constexpr int kMallocArenas = 8;
constexpr int kLimitedMallocArenas = 1;

// Bounds the arenas before the first worker allocates; the allocator fixes
// its bound once it has made a few, so the first calculation's limit is the
// process's.
void BoundMallocArenas() {
    static std::once_flag s_bounded;
    std::call_once(s_bounded, [] {
        struct rlimit limit;
        const bool bLimited =
            ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
        ::mallopt(M_ARENA_MAX, bLimited ? kLimitedMallocArenas : kMallocArenas);
    });
}

std::atomic<WorkerEndHook> g_pWorkerEndHook{nullptr};

} // namespace

void SetWorkerEndHook(WorkerEndHook pHook) {
    g_pWorkerEndHook.store(pHook);
}

CDirInfoThread::CDirInfoThread(uint32_t nUIThreadId) : m_nUIThreadId(nUIThreadId) {}

void CDirInfoThread::SetHardLinksOnce(bool bOnce) {
    m_pHardLinks = bOnce ? std::make_unique<CHardLinkSet>() : nullptr;
}

CDirInfoThread::~CDirInfoThread() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    delete m_pRoot;
    // The allocator keeps what a tree freed for later allocations, spread
    // over the arenas of the threads that made it, and the next tree is
    // made by other threads in other arenas: each discarded tree would
    // stay resident. Its free pages go back to the system at once.
    ::malloc_trim(0);
}

bool CDirInfoThread::CreateThread() {
    BoundMallocArenas();
    // The system refuses a thread, or the memory to start one.
    try {
        m_thread = std::thread(&CDirInfoThread::ThreadMain, this);
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CDirInfoThread::RestartThread() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_hEndEvent.Reset();
    m_hStopEvent.Reset();
    return CreateThread();
}

void CDirInfoThread::ThreadMain() {
    m_nWorkerTid.store(static_cast<int>(::gettid()));
    InitInstance();
    if (WorkerEndHook pHook = g_pWorkerEndHook.load()) {
        pHook();
    }
    m_hEndEvent.Set();
}

bool CDirInfoThread::InitInstance() {
    return false;
}

void CDirInfoThread::StopAndWait() {
    // A worker that never started has nothing to finish.
    if (HasEnded() || !m_thread.joinable()) {
        return;
    }
    m_hStopEvent.Set();
    int nTid = m_nWorkerTid.load();
    if (nTid != 0) {
        // Raising a priority needs a privilege most users lack; then the
        // worker just finishes at its normal priority.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(nTid), kAboveNormalNice);
    }
    m_hEndEvent.Wait();
}

void CDirInfoThread::WaitUntilEnded() {
    if (m_thread.joinable()) {
        m_hEndEvent.Wait();
    }
}

void CDirInfoThread::JoinWorker() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CDirInfoThread::HasEnded() {
    return m_hEndEvent.IsSet();
}

// Sort and the option changes change the tree this object owns, so they
// are not const.
bool CDirInfoThread::Sort(SortOrder nOrder) { // NOLINT(readability-make-member-function-const)
    return m_pRoot->Sort(nOrder);
}

void CDirInfoThread::SetInclMyself( // NOLINT(readability-make-member-function-const)
    bool bInclMyself) {
    m_pRoot->SetInclMyself(bInclMyself);
}

void CDirInfoThread::SetExclDirEnt( // NOLINT(readability-make-member-function-const)
    bool bExclDirEnt) {
    m_pRoot->SetExclDirEnt(bExclDirEnt);
}

CDirInfo* CDirInfoThread::GoUp() {
    CDirInfo* pParent = m_pCurrent->GetParent();
    if (pParent == nullptr) {
        return nullptr;
    }
    CDirInfo* pLeft = m_pCurrent;
    m_pCurrent = pParent;
    return pLeft;
}

CDirInfo* CDirInfoThread::GoDown(int i) {
    CDirInfo* pChild = m_pCurrent->GetSubFolder(i);
    if (pChild == nullptr) {
        return nullptr;
    }
    CDirInfo* pLeft = m_pCurrent;
    m_pCurrent = pChild;
    return pLeft;
}

bool CDirInfoThread::ShouldContinue() {
    return !m_hStopEvent.IsSet();
}

void CDirInfoThread::UpdateRootShares() {
    std::lock_guard lock(m_lock);
    if (!m_bRootSharesStale || m_pRoot == nullptr) {
        return;
    }
    m_bRootSharesStale = false;
    m_pRoot->ComputeBothShares();
}

void CDirInfoThread::SetRunningTotals(CRunningTotals* pRunning) {
    std::lock_guard lock(m_lock);
    m_pRunning = pRunning;
}

void CDirInfoThread::PublishRunningTotals() {
    std::lock_guard lock(m_lock);
    if (m_pRunning != nullptr) {
        m_pRunning->Publish();
        m_bRootSharesStale = true;
    }
}

void CDirInfoThread::MarkRootSharesStale() {
    std::lock_guard lock(m_lock);
    m_bRootSharesStale = true;
}

void CDirInfoThread::PostProgress() const {
    PostThreadMessage(m_nUIThreadId, WM_TOTALUP_PROGRESS, 0, 0);
}
