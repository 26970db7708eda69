#pragma once

#include "engine/CWalkProgress.h"
#include "engine/SortOrder.h"
#include "platform/CEvent.h"
#include "platform/CUnansweredServers.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class CDirInfo;
class CHardLinkSet;
class CRunningTotals;
class IListingObserver;

// For tests: runs on a worker after its last message and before it counts
// as ended. Null: none.
using WorkerEndHook = void (*)();
void SetWorkerEndHook(WorkerEndHook pHook);

// One calculation's thread object: it owns the folder tree, the lock that
// guards it and the two events, and keeps the node the window shows.
//
// Who calls what: the user-interface thread constructs the object, starts
// the worker with CreateThread, reads the tree through the locked accessors
// of CDirInfo, moves m_pCurrent with GoUp/GoDown, and stops, sorts, changes
// options and deletes only after StopAndWait or once HasEnded is true. The
// worker runs InitInstance, takes the lock only around each update of a node
// (never while it reads a folder or posts), checks ShouldContinue before
// each folder and while it waits (for the read-ahead pool, for a spare
// descriptor, on the network) and posts its messages; m_hEndEvent is set as the worker's very
// last act. The lock is re-entrant, so a walk over a sub-tree may hold it
// throughout.
class CDirInfoThread {
public:
    explicit CDirInfoThread(uint32_t nUIThreadId);
    CDirInfoThread(const CDirInfoThread&) = delete;
    CDirInfoThread& operator=(const CDirInfoThread&) = delete;
    // Deletes the whole tree and returns the memory it freed to the
    // system. The owner calls it only after the worker has ended (or was
    // never started).
    virtual ~CDirInfoThread();

    // Starts the worker thread; false when the system refuses, or memory
    // runs out.
    bool CreateThread();

    // For the user-interface thread.
    void StopAndWait();
    // Waits for a worker that has posted its finishing message to end, as
    // it does right after; returns at once when none was started.
    void WaitUntilEnded();
    // After StopAndWait: lets go of the ended worker thread, so that the
    // object and its tree may outlive it (left to the system at exit).
    void JoinWorker();
    bool HasEnded();
    bool Sort(SortOrder nOrder);
    void SetInclMyself(bool bInclMyself);
    void SetExclDirEnt(bool bExclDirEnt);
    // Moves to the parent; returns the node left, or null at the root.
    CDirInfo* GoUp();
    // Moves into sub-folder i; returns the node left, or null when child i
    // is not a sub-folder.
    CDirInfo* GoDown(int i);

    // Brings the root's shares up to date when the walk has changed the
    // root's totals since they were last computed; the window calls it
    // before it shows them, so that they are computed once per refresh
    // rather than after every child of the root.
    void UpdateRootShares();
    // Brings the totals of the folders the walk is inside up to what has
    // been listed below them (the walk gives a folder's totals to its parent
    // only when it leaves it); the window calls it before it shows them.
    void PublishRunningTotals();

    // For the worker and the tree.
    // The running totals of the walk under way, null once it is over.
    void SetRunningTotals(CRunningTotals* pRunning);
    bool ShouldContinue();
    void PostProgress() const;
    // The root's totals grew; its shares wait for UpdateRootShares (or the
    // walk's last computation).
    void MarkRootSharesStale();
    // Counts a folder whose contents could not be read in full (it could
    // not be opened, its listing failed, or its entries could not be
    // examined); its figures lack what was not read.
    void AddUnreadFolder() { m_nUnreadFolders.fetch_add(1, std::memory_order_relaxed); }
    uint32_t GetUnreadFolders() const { return m_nUnreadFolders.load(std::memory_order_relaxed); }
    // The threads that list folders: 1 (the default) lists them on the
    // worker alone, 0 picks a number for the start folder's device. Set
    // before CreateThread.
    void SetThreadCount(int nThreads) { m_nThreads = nThreads; }
    int GetThreadCount() const { return m_nThreads; }
    // Whether a file with several names is counted at the first of them
    // that the walk meets only (off by default: at each name). Set before
    // CreateThread.
    void SetHardLinksOnce(bool bOnce);
    // The files with several names counted so far, or null when each name
    // counts; for the worker alone.
    CHardLinkSet* GetHardLinks() { return m_pHardLinks.get(); }
    // What the calculation listed with: nThreads threads (1: the worker
    // alone), of which at most nAtOnce list at once while none waits for
    // the disk. Set by the walk.
    void SetThreadsUsed(int nThreads, int nAtOnce) {
        m_nThreadsUsed.store(nThreads);
        m_nThreadsAtOnce.store(nAtOnce);
    }
    int GetThreadsUsed() const { return m_nThreadsUsed.load(); }
    int GetThreadsAtOnce() const { return m_nThreadsAtOnce.load(); }
    // The threads gave way to the worker, which listed what was left alone
    // (a narrow tree, or memory running short).
    void SetPoolGaveWay() { m_bPoolGaveWay.store(true); }
    bool HasPoolGivenWay() const { return m_bPoolGaveWay.load(); }
    // The observer of every folder's listing (null: none), which makes the
    // walk list alone; it outlives the calculation. Set before
    // CreateThread.
    void SetListingObserver(IListingObserver* pObserver) { m_pObserver = pObserver; }
    IListingObserver* GetListingObserver() const { return m_pObserver; }
    // The servers this calculation gave up after a call to them timed out.
    CUnansweredServers& GetUnansweredServers() { return m_unansweredServers; }
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    uint32_t m_nUIThreadId;
    // What the walk has listed so far (the tool's progress line).
    CWalkProgress m_progress;
    CDirInfo* m_pRoot = nullptr;
    CDirInfo* m_pCurrent = nullptr;
    CEvent m_hEndEvent;
    CEvent m_hStopEvent;

protected:
    // Starts the worker again once the last one has ended, with both events
    // clear; false as CreateThread.
    bool RestartThread();
    // The worker's work; the base has none. Returns false so that the
    // thread ends without a message loop.
    virtual bool InitInstance();

private:
    void ThreadMain();

    std::recursive_mutex m_lock;
    std::thread m_thread;
    // The worker's kernel thread id, for raising its priority on a stop.
    std::atomic<int> m_nWorkerTid{0};
    std::atomic<uint32_t> m_nUnreadFolders{0};
    CUnansweredServers m_unansweredServers;
    int m_nThreads = 1;
    std::unique_ptr<CHardLinkSet> m_pHardLinks;
    std::atomic<int> m_nThreadsUsed{1};
    std::atomic<int> m_nThreadsAtOnce{1};
    std::atomic<bool> m_bPoolGaveWay{false};
    IListingObserver* m_pObserver = nullptr;
    // Guarded by the tree lock.
    bool m_bRootSharesStale = false;
    CRunningTotals* m_pRunning = nullptr;
};
