#include "engine/CReadAhead.h"

#include "engine/CCompactString.h"
#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "engine/DirEntry.h"
#include "engine/MountsBelow.h"
#include "platform/CFolderListing.h"
#include "platform/RotatingDisk.h"
#include "platform/ThreadTimes.h"
#include "platform/UsableCpus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <pthread.h>
#include <set>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Bytes of folders read ahead that the walk has not taken yet (the names
// and records of their sub-folders as held in memory; files are only
// summed up). Beyond kFarBuffered the threads list only folders below the
// one the walk is in, which it needs before any other; beyond kMaxBuffered
// they wait, but for the folder the walk itself waits for. Neither depends
// on the number of threads.
constexpr size_t kFarBuffered = size_t{1024} * 1024;
constexpr size_t kMaxBuffered = size_t{1536} * 1024;
// What the allocator adds to each block it hands out.
constexpr size_t kChunkHeader = 16;
// Threads held back by the bounds wake again once the walk has taken the
// buffer down to this.
constexpr size_t kResumeBuffered = kFarBuffered / 2;
// How far below the walk's folder a folder is looked for among those it
// will enter next; one deeper counts as far.
constexpr uint32_t kMaxBelowWalk = 64;

// How often a walk looks again for a folder not listed yet before it
// sleeps: a listing of a cached folder often ends within that time. A walk
// whose last look ended in a sleep (the folders come from the device)
// sleeps at once the next time.
constexpr int kSpins = 2000;

// Each thread times one listing in this many: how much of it the thread
// slept (on the device), neither running nor waiting for a CPU. The share
// slept is averaged over the pool's timed listings with this weight each.
constexpr unsigned kTimedEvery = 8;
constexpr double kSleptWeight = 1.0 / 32;
// The turns are at most this many per CPU: a device kept busier only
// makes each listing wait longer, which would call for still more turns.
constexpr int kMaxTurnsPerCpu = 4;
// Below this share slept the turns stay at the CPUs: a cached tree's
// listings sleep a little too (for memory, for the file system's locks),
// and more turns there only add busy threads.
constexpr double kMinSleptShare = 0.25;

// The folders the walk has left are freed in batches of this many, each
// under one hold of the lock.
constexpr size_t kReleaseBatch = 64;

// The read buffer of each thread's listings: a few hundred entries a call.
constexpr size_t kListingBuffer = size_t{16} * 1024;

// How often a thread tries the pool's lock before it sleeps on it.
constexpr int kLockSpins = 200;

// The stack of each thread of the pool: a thread lists folders one at a
// time and recurses nowhere; at most a few kilobytes of it are used (under
// the address sanitizer too), and the default of 8 MB per thread would
// take more address space than everything else the calculation holds.
constexpr size_t kThreadStackBytes = size_t{256} * 1024;

// The pool gives way to the walk alone on a narrow tree: when, over this
// many listings, the folders left to list never numbered the threads
// times kWideFactor, the threads cost more in hand-overs than they list in
// parallel (a chain of folders with a few empty ones beside each).
constexpr int kNarrowListings = 256;
constexpr size_t kWideFactor = 2;

// The threads chosen per CPU allowed off a rotating disk, and at most:
// those beyond the CPUs list only while others sleep on the device, and
// keep that many more requests in flight on a disk that is not cached.
constexpr int kChosenThreadsPerCpu = 4;
constexpr int kMaxChosenThreads = 64;
// The most threads a pool is asked for.
constexpr int kMostThreads = 256;

// How long the end of a pool waits for its threads' listings to return
// before it leaves the threads to end on their own.
constexpr auto kEndWait = std::chrono::milliseconds(200);

std::atomic<int> g_nLiveThreads{0};
std::atomic<long> g_nWakesWithoutTurn{0};

// How often a walk that waits for a folder checks for a stop.
constexpr auto kStopCheck = std::chrono::milliseconds(10);

void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

CReadAhead::ListHook& ListHookSlot() {
    static CReadAhead::ListHook hook;
    return hook;
}

} // namespace

struct CReadAhead::CFolder {
    // A sub-folder found by the listing: the files are only summed up.
    struct CEntry {
        uint32_t nName = 0; // offset of the name in strNames
        uint16_t nLength = 0;
        bool bMountPoint = false;
    };
    // kPending until a thread has listed it or left it to the walk; set
    // under the lock, read by the walk also without it.
    enum class State : uint8_t { kPending, kListed, kByWalk };

    CFolder* pParent = nullptr;
    // The entries' names, each followed by a NUL.
    std::string strNames;
    std::vector<CEntry> entries;
    // The sub-folders the walk enters, made as soon as this one is listed
    // and kept in their place until the walk has left them.
    std::vector<std::unique_ptr<CFolder>> subs;
    CListedTotals totals;
    // The files with several names, kept apart from the totals: whether
    // each counts here is the walk's to tell, in its order. Null when there
    // are none.
    std::unique_ptr<std::vector<CLinkedFile>> pLinked;
    // The identity of what was listed; the inode is 0 for a folder the walk
    // listed itself.
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    // With mount points below: the path with links resolved.
    CCompactString strRealPath;
    // Its place among the parent's sub-folders, or among the tops, and the
    // offset of its name among the parent's names.
    uint32_t nIndex = 0;
    uint32_t nDepth = 0;
    uint32_t nName = 0;
    uint32_t nNextOpen = 0;
    // The allocation unit the files' allocated sizes are summed in.
    uint32_t nAllocUnit = 0;
    // The pool's descriptor of it while sub-folders are left to open, and
    // how many threads are opening one below it now.
    int fd = -1;
    int nOpening = 0;
    std::atomic<State> state{State::kPending};
    bool bIncomplete = false;
    // Its sub-folders are opened by their whole paths.
    bool bPaths = false;
    bool bMountsBelow = false;
    bool bLeft = false;

    // What the folder holds in memory for the walk: what its containers
    // reserved (a listing grows them by doubling), and its sub-folders'
    // objects, each with the allocator's header.
    size_t Bytes() const {
        return strNames.capacity() + entries.capacity() * sizeof(CEntry) +
               subs.capacity() * sizeof(subs[0]) + subs.size() * (sizeof(CFolder) + kChunkHeader) +
               (pLinked != nullptr ? pLinked->capacity() * sizeof(CLinkedFile) : 0);
    }
};

// A mutex that is tried a while before its taker sleeps: the pool's lock is
// held briefly and often, and a sleep and a wake-up for each hand-over
// would cost more than the work under it.
struct CReadAhead::CSpinningMutex {
    void lock() {
        for (int nSpin = 0; nSpin < kLockSpins; ++nSpin) {
            if (m_mutex.try_lock()) {
                return;
            }
            SpinPause();
        }
        m_mutex.lock();
    }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

struct CEarlier {
    bool operator()(const CReadAhead::CFolder* pA, const CReadAhead::CFolder* pB) const;
};

// The folders that have sub-folders left to open, earliest first. A node
// is allocated before a folder joins it, so that joining never fails.
using CFrontier = std::set<CReadAhead::CFolder*, CEarlier>;

CFrontier::node_type MakeFrontierNode(CReadAhead::CFolder* pFolder) {
    CFrontier one;
    one.insert(pFolder);
    return one.extract(one.begin());
}

struct CReadAhead::CShared {
    CShared(const std::vector<std::string>& mountPoints, int nDescriptors, int nThreads)
        : m_mountPoints(mountPoints), m_nDescriptors(nDescriptors), m_nThreads(nThreads),
          m_nCpus(std::min(nThreads, CountUsableCpus())), m_nTurns(m_nCpus), m_nWanted(m_nCpus) {
        m_waiting.reserve(static_cast<size_t>(std::max(nThreads, 0)));
    }
    CShared(const CShared&) = delete;
    CShared& operator=(const CShared&) = delete;
    ~CShared() {
        for (std::unique_ptr<CFolder>& pTop : m_tops) {
            if (pTop != nullptr) {
                Free(pTop.release());
            }
        }
    }

    // What a thread of the pool does next.
    enum class Next {
        kList,   // list the next folder of the frontier
        kWait,   // nothing to list, or nothing the bounds allow
        kNoTurn, // the turns are taken
        kLeave,  // the pool ends or gives way
    };
    // bHoldsTurn: the asking thread has just listed and keeps its turn for
    // the next listing.
    Next WhatNext(bool bHoldsTurn);
    // Whether pFolder lies below the folder the walk is in, within
    // kMaxBelowWalk levels: the walk enters its sub-folders before any
    // folder outside.
    bool IsBelowWalk(const CFolder* pFolder) const;
    // Whether a thread may start a listing: one that holds a turn keeps it
    // while the turns have not fallen below the threads holding one; any
    // other takes a turn that no woken thread is coming for.
    bool HasTurn(bool bHoldsTurn) const {
        return bHoldsTurn ? m_nBusy <= m_nTurns : m_nBusy + m_nWoken < m_nTurns;
    }
    // A timed listing slept dSlept of its time: the turns follow the
    // average.
    void AddSlept(double dSlept);
    // Whether nMore descriptors more may keep folders open: each thread
    // keeps one of its own for its listing.
    bool MayKeep(int nMore) const {
        return m_nOpen - m_nListing + nMore + m_nThreads <= m_nDescriptors;
    }
    // A thread that waits, woken by a signal of its own.
    struct CWaiter {
        std::condition_variable_any signal;
        bool bWoken = false;
        // The turns when it was woken.
        int nTurnsAtWake = 0;
    };
    // Waits until WakeOne or WakeAll wakes this thread; true when WakeOne
    // did.
    bool Wait(CWaiter& waiter, std::unique_lock<CSpinningMutex>& lock);
    // Wakes the thread that waited last when one more may list now: no
    // thread wakes only to find the turns taken, and the same few threads
    // (with their caches and buffers) do the work while the turns are few.
    // A thread at work finds the new work itself.
    void WakeOne() {
        if (!m_waiting.empty() && m_nBusy + m_nWoken < m_nTurns) {
            CWaiter* pWaiter = m_waiting.back();
            m_waiting.pop_back();
            pWaiter->bWoken = true;
            pWaiter->nTurnsAtWake = m_nTurns;
            ++m_nWoken;
            pWaiter->signal.notify_one();
        }
    }
    // Wakes as many waiting threads as may list now.
    void WakeAsMany() {
        for (int n = m_nTurns - m_nBusy - m_nWoken; n > 0 && !m_waiting.empty(); --n) {
            WakeOne();
        }
    }
    // Ends every wait: the pool ends or gives way.
    void WakeAll() {
        for (CWaiter* pWaiter : m_waiting) {
            pWaiter->signal.notify_one();
        }
    }

    const std::vector<std::string> m_mountPoints;
    const int m_nDescriptors;
    // The threads the pool may have: those asked for, or those started when
    // the system refused one more.
    int m_nThreads = 0;
    // The CPUs the threads may keep busy (or fewer when fewer threads were
    // asked for), and the threads that may list at once: as many as keep
    // that many CPUs busy while each sleeps the average share of its
    // listings on the device.
    const int m_nCpus;
    int m_nTurns;
    // The threads to start: the most turns there have been. A thread is
    // started only for a turn, so that the threads beyond the turns take
    // no memory while the listings never sleep.
    std::atomic<int> m_nWanted;
    double m_dSlept = 0;
    // Threads that hold a turn: listing now, or about to list the next
    // folder after one. A thread keeps its turn from one listing to the
    // next, and gives it up only when it waits, so that no thread is woken
    // for a turn that its holder takes up again at once.
    int m_nBusy = 0;

    CSpinningMutex m_lock;
    // Threads without work, or whose turn has not come, the latest last
    // (room for every thread is made at the start), and the threads woken
    // that do not list yet.
    std::vector<CWaiter*> m_waiting;
    int m_nWoken = 0;
    std::condition_variable_any m_done;
    // The threads still in their loop, and their signal on leaving it.
    int m_nRunning = 0;
    // The sub-folders of the frontier not opened yet, and how many
    // listings the pool started while they never were many.
    size_t m_nPending = 0;
    int m_nNarrowListings = 0;
    bool m_bWide = false;
    // The pool gives way to the walk: the threads leave after their
    // listing, and what they have not listed is the walk's.
    bool m_bGiveWay = false;
    // No thread lists any more: the walk lists everything left. Set under
    // the lock, read also without it.
    std::atomic<bool> m_bWalkAlone{false};
    std::condition_variable_any m_ended;
    CFrontier m_frontier;
    std::vector<std::unique_ptr<CFolder>> m_tops;
    // Changed by the threads under the lock and by the walk without it.
    std::atomic<size_t> m_nBuffered{0};
    // The descriptors the pool has open, and of them those of listings
    // under way: each thread has one of its own, the rest keep folders open
    // for their sub-folders.
    int m_nOpen = 0;
    int m_nListing = 0;
    // The folder the walk is in, and its depth: set by the walk, compared
    // (never followed) by the threads.
    std::atomic<const CFolder*> m_pWalkAt{nullptr};
    std::atomic<uint32_t> m_nWalkDepth{0};
    bool m_bWalkWaits = false;
    // The folder the walk waits for: beyond the bound on buffered entries,
    // a thread still lists this one when no thread has taken it up yet.
    CFolder* m_pWaitedFor = nullptr;
    // Some thread waits only because of the bound on buffered entries.
    std::atomic<bool> m_bThrottled{false};
    bool m_bQuit = false;
};

bool CReadAhead::CReplay::OpenPath(const std::string& /*strPath*/) {
    return false;
}

bool CReadAhead::CReplay::Next(CFolderEntry& entry) {
    if (!m_bOpen || m_nNext >= m_folder.entries.size()) {
        return false;
    }
    const CFolder::CEntry& listed = m_folder.entries[m_nNext++];
    entry.strName = std::string_view(m_folder.strNames.data() + listed.nName, listed.nLength);
    entry.nDirEntries = 0;
    entry.bFolder = true;
    entry.bMountPoint = listed.bMountPoint;
    entry.bLink = false;
    entry.nSize = 0;
    return true;
}

bool CReadAhead::CReplay::IsIncomplete() const {
    return m_folder.bIncomplete;
}

const CListedTotals& CReadAhead::CReplay::GetTotals() const {
    return m_folder.totals;
}

std::span<const CLinkedFile> CReadAhead::CReplay::GetLinkedFiles() const {
    if (m_folder.pLinked == nullptr) {
        return {};
    }
    return *m_folder.pLinked;
}

// Orders the folders that have sub-folders left to open by the depth-first
// position of the next of them.
bool CEarlier::operator()(const CReadAhead::CFolder* pA, const CReadAhead::CFolder* pB) const {
    if (pA == pB) {
        return false;
    }
    // The positions of the two next sub-folders, lifted to the nearest
    // folder (or the tops) that both lie below.
    size_t nA = pA->nNextOpen;
    size_t nB = pB->nNextOpen;
    const CReadAhead::CFolder* pUpA = pA;
    const CReadAhead::CFolder* pUpB = pB;
    while (pUpA->nDepth > pUpB->nDepth) {
        nA = pUpA->nIndex;
        pUpA = pUpA->pParent;
    }
    while (pUpB->nDepth > pUpA->nDepth) {
        nB = pUpB->nIndex;
        pUpB = pUpB->pParent;
    }
    while (pUpA != pUpB && pUpA != nullptr) {
        nA = pUpA->nIndex;
        nB = pUpB->nIndex;
        pUpA = pUpA->pParent;
        pUpB = pUpB->pParent;
    }
    return nA < nB;
}

int CReadAhead::ChooseThreadCount(const std::string& strStartPath) {
    if (IsOnPhysicalRotatingDisk(strStartPath)) {
        return 1;
    }
    const int nCpus = std::max(CountUsableCpus(), 1);
    return std::min(
        {nCpus * kChosenThreadsPerCpu, std::max(nCpus, kMaxChosenThreads), kMostThreads});
}

void CReadAhead::SetListHook(ListHook hook) {
    ListHookSlot() = std::move(hook);
}

void CReadAhead::RunListHook(const char* pszName) {
    if (const ListHook& hook = ListHookSlot()) {
        hook(pszName);
    }
}

CReadAhead::CReadAhead(int nThreads, int nDescriptors, const std::vector<std::string>& mountPoints,
                       CDirInfoThread* pThread)
    : m_pThread(pThread),
      m_pShared(std::make_shared<CShared>(mountPoints, nDescriptors, nThreads)) {
    m_released.reserve(kReleaseBatch);
    m_freed.reserve(kReleaseBatch);
    m_threads.reserve(static_cast<size_t>(std::max(nThreads, 0)));
    StartWanted();
}

void CReadAhead::StartWanted() {
    CShared& s = *m_pShared;
    while (static_cast<int>(m_threads.size()) < s.m_nWanted.load() && StartThread()) {
    }
}

bool CReadAhead::StartThread() {
    CShared& s = *m_pShared;
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) != 0) {
        return false;
    }
    ::pthread_attr_setstacksize(&attr, kThreadStackBytes);
    auto* pArg = new (std::nothrow) std::shared_ptr<CShared>(m_pShared);
    std::lock_guard lock(s.m_lock);
    // Once the pool ends or gives way, or its threads have all left it, no
    // thread joins it.
    bool bStarted = false;
    pthread_t thread;
    if (pArg != nullptr && !s.m_bQuit && !s.m_bGiveWay && !s.m_bWalkAlone.load() &&
        (m_threads.empty() || s.m_nRunning > 0)) {
        bStarted = ::pthread_create(&thread, &attr, &CReadAhead::ThreadEntry, pArg) == 0;
    }
    ::pthread_attr_destroy(&attr);
    if (!bStarted) {
        delete pArg;
        // As many threads as the system gives, memory for their stacks
        // included.
        s.m_nThreads = static_cast<int>(m_threads.size());
        s.m_nWanted = s.m_nThreads;
        return false;
    }
    m_threads.push_back(thread);
    ++s.m_nRunning;
    g_nLiveThreads.fetch_add(1);
    return true;
}

void* CReadAhead::ThreadEntry(void* pArg) {
    const std::unique_ptr<std::shared_ptr<CShared>> pShared(
        static_cast<std::shared_ptr<CShared>*>(pArg));
    ThreadMain(*pShared);
    return nullptr;
}

CReadAhead::~CReadAhead() {
    CShared& s = *m_pShared;
    bool bAllEnded = false;
    {
        std::unique_lock lock(s.m_lock);
        s.m_bQuit = true;
        s.WakeAll();
        bAllEnded = s.m_ended.wait_for(lock, kEndWait, [&s] { return s.m_nRunning == 0; });
    }
    for (const pthread_t thread : m_threads) {
        if (bAllEnded) {
            ::pthread_join(thread, nullptr);
        } else {
            ::pthread_detach(thread);
        }
    }
}

int CReadAhead::GetCpuCount() const {
    return m_pShared->m_nCpus;
}

bool CReadAhead::IsRunning() const {
    return !m_threads.empty() && !m_pShared->m_bWalkAlone.load();
}

int CReadAhead::CountLiveThreads() {
    return g_nLiveThreads.load();
}

long CReadAhead::CountWakesWithoutTurn() {
    return g_nWakesWithoutTurn.load();
}

size_t CReadAhead::GetSubCount(const CFolder* pFolder) {
    return pFolder->subs.size();
}

uint64_t CReadAhead::GetDevice(const CFolder* pFolder) {
    return pFolder->nDevice;
}

uint64_t CReadAhead::GetInode(const CFolder* pFolder) {
    return pFolder->nInode;
}

CReadAhead::CFolder* CReadAhead::AddListed(CFolder* pParent, size_t nIndex, int fd,
                                           uint64_t nDevice, uint32_t nAllocUnit, bool bMountsBelow,
                                           const std::string& strRealPath,
                                           std::string strSubNames) {
    if (strSubNames.empty() || !IsRunning()) {
        return nullptr;
    }
    CShared& s = *m_pShared;
    // Short of memory, the walk lists the sub-folders itself.
    try {
        auto pFolder = std::make_unique<CFolder>();
        pFolder->state.store(CFolder::State::kListed);
        pFolder->nAllocUnit = nAllocUnit;
        pFolder->nDevice = nDevice;
        pFolder->bMountsBelow = bMountsBelow;
        pFolder->strRealPath = CCompactString(strRealPath);
        pFolder->strNames = std::move(strSubNames);
        if (pParent != nullptr) {
            pFolder->pParent = pParent;
            pFolder->nIndex = static_cast<uint32_t>(nIndex);
            pFolder->nDepth = pParent->nDepth + 1;
        }
        MakeSubs(s.m_mountPoints, *pFolder, NameOffsets(pFolder->strNames));
        CFrontier::node_type node = MakeFrontierNode(pFolder.get());
        std::lock_guard lock(s.m_lock);
        // The threads' own descriptors stay free, so that a listing can
        // always be started; a pool that gave way takes nothing more.
        if (s.m_nRunning == 0 || s.m_bGiveWay || !s.MayKeep(1)) {
            return nullptr;
        }
        if (pParent == nullptr) {
            s.m_tops.emplace_back();
        }
        pFolder->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (pFolder->fd < 0) {
            if (pParent == nullptr) {
                s.m_tops.pop_back();
            }
            return nullptr;
        }
        ++s.m_nOpen;
        CFolder* pAdded = pFolder.get();
        if (pParent == nullptr) {
            pFolder->nIndex = static_cast<uint32_t>(s.m_tops.size() - 1);
            s.m_tops.back() = std::move(pFolder);
        } else {
            pParent->subs[nIndex] = std::move(pFolder);
        }
        s.m_frontier.insert(std::move(node));
        s.m_nPending += pAdded->subs.size();
        s.m_nWalkDepth = pAdded->nDepth;
        s.m_pWalkAt = pAdded;
        s.WakeOne();
        return pAdded;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CReadAhead::CFolder* CReadAhead::AddPaths(std::string strPaths,
                                          const std::vector<uint32_t>& allocUnits) {
    if (strPaths.empty() || !IsRunning()) {
        return nullptr;
    }
    CShared& s = *m_pShared;
    try {
        auto pFolder = std::make_unique<CFolder>();
        pFolder->state.store(CFolder::State::kListed);
        pFolder->bPaths = true;
        pFolder->strNames = std::move(strPaths);
        MakeSubs(s.m_mountPoints, *pFolder, NameOffsets(pFolder->strNames));
        for (size_t n = 0; n < pFolder->subs.size() && n < allocUnits.size(); ++n) {
            pFolder->subs[n]->nAllocUnit = allocUnits[n];
        }
        CFrontier::node_type node = MakeFrontierNode(pFolder.get());
        std::lock_guard lock(s.m_lock);
        if (s.m_nRunning == 0 || s.m_bGiveWay) {
            return nullptr;
        }
        CFolder* pAdded = pFolder.get();
        pFolder->nIndex = static_cast<uint32_t>(s.m_tops.size());
        s.m_tops.push_back(std::move(pFolder));
        s.m_frontier.insert(std::move(node));
        s.m_nPending += pAdded->subs.size();
        s.m_nWalkDepth = pAdded->nDepth;
        s.m_pWalkAt = pAdded;
        s.WakeAsMany();
        return pAdded;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CReadAhead::HoldsPaths(const CFolder* pFolder) {
    return pFolder->bPaths;
}

CReadAhead::TakeResult CReadAhead::Take(CFolder* pParent, size_t nIndex, CFolder*& pFolder) {
    CShared& s = *m_pShared;
    // The folder object is there from the parent's listing on; only its
    // state changes. Most folders are listed by the time the walk comes.
    CFolder* pSub = pParent->subs[nIndex].get();
    StartWanted();
    const int nSpins = m_bSpin ? kSpins : 1;
    for (int nSpin = 0; nSpin < nSpins; ++nSpin) {
        if (pSub->state.load(std::memory_order_acquire) == CFolder::State::kListed) {
            m_bSpin = true;
            TakeListed(pSub);
            pFolder = pSub;
            return TakeResult::kListed;
        }
        if (pSub->state.load(std::memory_order_relaxed) == CFolder::State::kByWalk) {
            break;
        }
        SpinPause();
    }
    std::unique_lock lock(s.m_lock);
    for (;;) {
        const CFolder::State state = pSub->state.load();
        if (state == CFolder::State::kListed) {
            lock.unlock();
            TakeListed(pSub);
            pFolder = pSub;
            return TakeResult::kListed;
        }
        if (state == CFolder::State::kByWalk) {
            pParent->subs[nIndex].reset();
            return TakeResult::kByWalk;
        }
        if (m_pThread != nullptr && !m_pThread->ShouldContinue()) {
            return TakeResult::kStopped;
        }
        s.m_bWalkWaits = true;
        s.m_pWaitedFor = pSub;
        m_bSpin = false;
        s.WakeOne();
        s.m_done.wait_for(lock, kStopCheck);
        s.m_bWalkWaits = false;
        s.m_pWaitedFor = nullptr;
        // The listings sleep on the device: more turns, and threads for them.
        if (static_cast<int>(m_threads.size()) < s.m_nWanted.load()) {
            lock.unlock();
            StartWanted();
            lock.lock();
        }
    }
}

void CReadAhead::TakeListed(const CFolder* pFolder) {
    CShared& s = *m_pShared;
    s.m_nWalkDepth = pFolder->nDepth;
    s.m_pWalkAt = pFolder;
    const size_t nBytes = pFolder->Bytes();
    if (s.m_nBuffered.fetch_sub(nBytes) - nBytes <= kResumeBuffered && s.m_bThrottled.load()) {
        std::lock_guard lock(s.m_lock);
        s.m_bThrottled = false;
        s.WakeAsMany();
    }
}

void CReadAhead::Release(CFolder* pFolder) {
    // The walk is back in the folder above.
    CShared& shared = *m_pShared;
    shared.m_pWalkAt = pFolder->pParent;
    shared.m_nWalkDepth = pFolder->nDepth > 0 ? pFolder->nDepth - 1 : 0;
    m_released.push_back(pFolder);
    if (m_released.size() >= kReleaseBatch) {
        CShared& s = shared;
        {
            std::lock_guard lock(s.m_lock);
            for (CFolder* pLeft : m_released) {
                ReleaseLocked(s, pLeft);
            }
        }
        m_released.clear();
        // Freed outside the lock: nothing of the pool reaches them any more.
        m_freed.clear();
    }
}

void CReadAhead::ReleaseLocked(CShared& s, CFolder* pFolder) {
    pFolder->bLeft = true;
    if ((pFolder->fd >= 0 && pFolder->nNextOpen < pFolder->subs.size()) || pFolder->nOpening > 0) {
        return; // the walk stopped: the pool frees it at its end
    }
    for (const std::unique_ptr<CFolder>& pSub : pFolder->subs) {
        if (pSub != nullptr) {
            return;
        }
    }
    if (pFolder->fd >= 0) {
        ::close(pFolder->fd);
        --s.m_nOpen;
    }
    std::unique_ptr<CFolder>& pSlot = pFolder->pParent == nullptr
                                          ? s.m_tops[pFolder->nIndex]
                                          : pFolder->pParent->subs[pFolder->nIndex];
    m_freed.push_back(std::move(pSlot));
}

void CReadAhead::ThreadMain(const std::shared_ptr<CShared>& pShared) {
    CShared& s = *pShared;
    // Descriptors done with, closed once the lock is let go; they count as
    // open until then. At most two each round.
    int closing[2] = {-1, -1};
    int nClosing = 0;
    auto closeAll = [&closing, &nClosing] {
        for (int n = 0; n < nClosing; ++n) {
            ::close(closing[n]);
        }
        const int nClosed = nClosing;
        nClosing = 0;
        return nClosed;
    };
    // Leaves the loop: the end of the pool may stop waiting. The last
    // thread to leave before the end leaves what is not listed to the walk.
    bool bHoldsTurn = false;
    auto leave = [&s, &closeAll, &bHoldsTurn] {
        s.m_nOpen -= closeAll();
        if (bHoldsTurn) {
            --s.m_nBusy;
        }
        if (--s.m_nRunning == 0 && !s.m_bQuit) {
            LeaveToWalk(s);
        }
        s.m_ended.notify_all();
        g_nLiveThreads.fetch_sub(1);
    };
    // A thread that runs out of memory leaves the pool, which goes on with
    // fewer threads, down to none. The listing is made at the first one: a
    // thread whose turn never comes takes no memory for its buffer.
    std::optional<CFolderListing> listing;
    std::optional<CShared::CWaiter> waiter;
    try {
        waiter.emplace();
    } catch (const std::bad_alloc&) {
        std::lock_guard lock(s.m_lock);
        leave();
        return;
    }
    // The offsets of the sub-folders' names in the folder being listed.
    std::vector<uint32_t> subNames;
    std::unique_lock lock(s.m_lock);
    unsigned nListings = 0;
    bool bWoken = false;
    for (;;) {
        const CShared::Next next = s.WhatNext(bHoldsTurn);
        if (next == CShared::Next::kLeave) {
            leave();
            return;
        }
        // Woken for a turn and none is left, though the turns did not fall.
        if (bWoken && next == CShared::Next::kNoTurn && s.m_nTurns >= waiter->nTurnsAtWake) {
            g_nWakesWithoutTurn.fetch_add(1);
        }
        bWoken = false;
        if (next != CShared::Next::kList) {
            s.m_nOpen -= closeAll();
            if (bHoldsTurn) {
                bHoldsTurn = false;
                --s.m_nBusy;
            }
            bWoken = s.Wait(*waiter, lock);
            continue;
        }
        CountWidth(s);
        // Taken out and put back with its next sub-folder: no allocation.
        CFrontier::node_type node = s.m_frontier.extract(s.m_frontier.begin());
        CFolder* pParent = node.value();
        CFolder* pFolder = pParent->subs[pParent->nNextOpen].get();
        ++pParent->nNextOpen;
        --s.m_nPending;
        if (!bHoldsTurn) {
            bHoldsTurn = true;
            ++s.m_nBusy;
        }
        if (pParent->nNextOpen < pParent->subs.size()) {
            s.m_frontier.insert(std::move(node));
            // One thread wakes the next while work is left.
            s.WakeOne();
        }
        ++pParent->nOpening;
        ++s.m_nOpen;
        ++s.m_nListing;
        lock.unlock();
        const int nClosed = closeAll();
        bool bOutOfMemory = false;
        CFrontier::node_type kept;
        const bool bTimed = nListings++ % kTimedEvery == 0;
        const CThreadTimes start = bTimed ? CThreadTimes::Now() : CThreadTimes();
        try {
            if (!listing) {
                listing.emplace(kListingBuffer);
            }
            subNames.clear();
            List(*listing, s.m_mountPoints, pParent, pFolder, subNames);
            if (!pFolder->subs.empty()) {
                kept = MakeFrontierNode(pFolder);
            }
        } catch (const std::bad_alloc&) {
            bOutOfMemory = true;
        }
        const int fd = listing ? listing->DetachFd() : -1;
        const double dSlept = bTimed ? CThreadTimes::Now().SleptShareSince(start) : -1;
        lock.lock();
        if (dSlept >= 0) {
            s.AddSlept(dSlept);
        }
        --s.m_nListing;
        s.m_nOpen -= nClosed;
        --pParent->nOpening;
        if (const int fdDone = TakeFdIfDone(pParent); fdDone >= 0) {
            closing[nClosing++] = fdDone;
        }
        if (bOutOfMemory) {
            // The walk lists this folder itself.
            if (fd >= 0) {
                ::close(fd);
            }
            --s.m_nOpen;
            pFolder->state = CFolder::State::kByWalk;
            s.m_done.notify_all();
            leave();
            return;
        }
        if (fd < 0) {
            --s.m_nOpen;
            pFolder->state = CFolder::State::kByWalk;
        } else {
            s.m_nBuffered += pFolder->Bytes();
            // It keeps its descriptor for its sub-folders only when that
            // leaves each thread one of its own; else they are the walk's.
            if (!kept.empty() && !s.m_bGiveWay && s.MayKeep(0)) {
                s.m_frontier.insert(std::move(kept));
                s.m_nPending += pFolder->subs.size();
                pFolder->fd = fd;
                s.WakeOne();
            } else {
                closing[nClosing++] = fd;
                for (const std::unique_ptr<CFolder>& pSub : pFolder->subs) {
                    pSub->state = CFolder::State::kByWalk;
                }
            }
            pFolder->state.store(CFolder::State::kListed, std::memory_order_release);
        }
        if (s.m_bWalkWaits) {
            s.m_done.notify_all();
        }
    }
}

CReadAhead::CShared::Next CReadAhead::CShared::WhatNext(bool bHoldsTurn) {
    if (m_bQuit || m_bGiveWay) {
        return Next::kLeave;
    }
    if (m_frontier.empty() || m_nOpen >= m_nDescriptors) {
        return Next::kWait;
    }
    const size_t nBuffered = m_nBuffered.load();
    const CFolder* pWaited = m_pWaitedFor;
    const bool bAllowed = nBuffered < kFarBuffered ||
                          (pWaited != nullptr && pWaited->pParent->nNextOpen <= pWaited->nIndex) ||
                          (nBuffered < kMaxBuffered && IsBelowWalk(*m_frontier.begin()));
    if (!bAllowed) {
        m_bThrottled = true;
        return Next::kWait;
    }
    return HasTurn(bHoldsTurn) ? Next::kList : Next::kNoTurn;
}

bool CReadAhead::CShared::Wait(CWaiter& waiter, std::unique_lock<CSpinningMutex>& lock) {
    waiter.bWoken = false;
    m_waiting.push_back(&waiter);
    while (!waiter.bWoken && !m_bQuit && !m_bGiveWay) {
        waiter.signal.wait(lock);
    }
    if (waiter.bWoken) {
        --m_nWoken;
        return true;
    }
    m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), &waiter));
    return false;
}

bool CReadAhead::CShared::IsBelowWalk(const CFolder* pFolder) const {
    const CFolder* pAt = m_pWalkAt.load();
    const uint32_t nAtDepth = m_nWalkDepth.load();
    if (pAt == nullptr || pFolder->nDepth < nAtDepth ||
        pFolder->nDepth - nAtDepth > kMaxBelowWalk) {
        return false;
    }
    for (const CFolder* pUp = pFolder; pUp != nullptr && pUp->nDepth >= nAtDepth;
         pUp = pUp->pParent) {
        if (pUp == pAt) {
            return true;
        }
    }
    return false;
}

void CReadAhead::CShared::AddSlept(double dSlept) {
    m_dSlept += (dSlept - m_dSlept) * kSleptWeight;
    // The busy CPUs are the turns times the share not slept.
    const int nMost = std::max(m_nCpus, std::min(m_nThreads, m_nCpus * kMaxTurnsPerCpu));
    const double dCounted = m_dSlept < kMinSleptShare ? 0.0 : m_dSlept;
    const double dAwake = std::max(1.0 - dCounted, static_cast<double>(m_nCpus) / nMost);
    const int nTurns = std::clamp(static_cast<int>(std::lround(m_nCpus / dAwake)), m_nCpus, nMost);
    const bool bMore = nTurns > m_nTurns;
    m_nTurns = nTurns;
    if (bMore) {
        if (nTurns > m_nWanted.load()) {
            m_nWanted = nTurns;
        }
        WakeAsMany();
    }
}

void CReadAhead::CountWidth(CShared& s) {
    if (s.m_bWide) {
        return;
    }
    if (s.m_nPending >= kWideFactor * static_cast<size_t>(s.m_nCpus)) {
        s.m_bWide = true;
    } else if (++s.m_nNarrowListings == kNarrowListings) {
        // This listing is the last: the others end theirs and leave.
        s.m_bGiveWay = true;
        s.m_bWalkAlone = true;
        s.WakeAll();
    }
}

void CReadAhead::LeaveToWalk(CShared& s) {
    CFrontier frontier;
    frontier.swap(s.m_frontier);
    for (CFolder* pFolder : frontier) {
        for (size_t n = pFolder->nNextOpen; n < pFolder->subs.size(); ++n) {
            if (pFolder->subs[n] != nullptr) {
                pFolder->subs[n]->state.store(CFolder::State::kByWalk);
            }
        }
        pFolder->nNextOpen = static_cast<uint32_t>(pFolder->subs.size());
        if (const int fd = TakeFdIfDone(pFolder); fd >= 0) {
            ::close(fd);
            --s.m_nOpen;
        }
    }
    s.m_nPending = 0;
    s.m_bWalkAlone = true;
    s.m_done.notify_all();
}

void CReadAhead::List(CFolderListing& listing, const std::vector<std::string>& mountPoints,
                      CFolder* pParent, CFolder* pFolder, std::vector<uint32_t>& subNames) {
    const char* pszName = pParent->strNames.c_str() + pFolder->nName;
    RunListHook(pszName);
    listing.SetStatFolders(pFolder->bMountsBelow);
    if (pParent->bPaths ? !listing.OpenPath(pszName)
                        : !listing.OpenAt(pParent->fd, pszName, pParent->nDevice)) {
        return;
    }
    // The walk's own work on each entry, done here: the files and the
    // directory entries are summed, only the sub-folders are kept.
    CListedTotals& totals = pFolder->totals;
    CFolderEntry entry;
    while (listing.Next(entry)) {
        totals.AddDirEntries(GetListedDirEntryCount(entry.strName));
        if (!entry.bFolder) {
            const uint64_t nAlloc = CDirInfo::AllocatedSize(entry, pFolder->nAllocUnit);
            if (entry.nLinks > 1) {
                if (pFolder->pLinked == nullptr) {
                    pFolder->pLinked = std::make_unique<std::vector<CLinkedFile>>();
                }
                pFolder->pLinked->push_back({entry.nDevice, entry.nInode, entry.nSize, nAlloc});
            } else {
                totals.AddFile(entry.nSize, nAlloc);
            }
            continue;
        }
        if (entry.strName == "." || entry.strName == "..") {
            continue;
        }
        const auto nName = static_cast<uint32_t>(pFolder->strNames.size());
        pFolder->strNames.append(entry.strName);
        pFolder->strNames.push_back('\0');
        pFolder->entries.push_back(
            {nName, static_cast<uint16_t>(entry.strName.size()), entry.bMountPoint});
        if (!entry.bMountPoint) {
            subNames.push_back(nName);
        }
    }
    pFolder->bIncomplete = listing.IsIncomplete();
    pFolder->nDevice = listing.GetDevice();
    pFolder->nInode = listing.QueryInode();
    if (pFolder->nAllocUnit == ALLOC_UNIT_BLOCKS) {
        totals.nFolderAlloc = listing.QueryFolderAllocated();
    }
    MakeSubs(mountPoints, *pFolder, subNames);
}

std::vector<uint32_t> CReadAhead::NameOffsets(const std::string& strNames) {
    std::vector<uint32_t> offsets;
    for (size_t nPos = 0; nPos < strNames.size(); nPos = strNames.find('\0', nPos) + 1) {
        offsets.push_back(static_cast<uint32_t>(nPos));
    }
    return offsets;
}

void CReadAhead::MakeSubs(const std::vector<std::string>& mountPoints, CFolder& folder,
                          const std::vector<uint32_t>& subNames) {
    folder.subs.resize(subNames.size());
    for (size_t n = 0; n < folder.subs.size(); ++n) {
        auto pSub = std::make_unique<CFolder>();
        pSub->pParent = &folder;
        pSub->nIndex = static_cast<uint32_t>(n);
        pSub->nDepth = folder.nDepth + 1;
        pSub->nName = subNames[n];
        const char* pszName = folder.strNames.c_str() + subNames[n];
        pSub->bMountsBelow = folder.bMountsBelow;
        pSub->nAllocUnit = folder.nAllocUnit;
        if (folder.bPaths) {
            // A whole path: the mount table holds it with links resolved,
            // and when that fails every sub-folder is queried.
            char* pszReal = ::realpath(pszName, nullptr);
            pSub->bMountsBelow = true;
            if (pszReal != nullptr) {
                const std::string strReal = pszReal;
                std::free(pszReal);
                pSub->bMountsBelow = HasMountsBelow(mountPoints, strReal);
                pSub->strRealPath = CCompactString(strReal);
            }
        } else if (pSub->bMountsBelow) {
            std::string strReal(folder.strRealPath.View());
            DescendMountsBelow(mountPoints, pszName, pSub->bMountsBelow, strReal);
            pSub->strRealPath = CCompactString(strReal);
        }
        folder.subs[n] = std::move(pSub);
    }
}

int CReadAhead::TakeFdIfDone(CFolder* pFolder) {
    if (pFolder->fd >= 0 && pFolder->nOpening == 0 && pFolder->nNextOpen == pFolder->subs.size()) {
        return std::exchange(pFolder->fd, -1);
    }
    return -1;
}

void CReadAhead::Free(CFolder* pFolder) {
    // Deep trees are freed with an explicit stack.
    std::vector<std::unique_ptr<CFolder>> pending;
    pending.emplace_back(pFolder);
    while (!pending.empty()) {
        std::unique_ptr<CFolder> pNext = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<CFolder>& pSub : pNext->subs) {
            if (pSub != nullptr) {
                pending.push_back(std::move(pSub));
            }
        }
        if (pNext->fd >= 0) {
            ::close(pNext->fd);
        }
    }
}
