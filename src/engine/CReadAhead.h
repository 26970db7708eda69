#pragma once

#include "engine/CLinkedFile.h"
#include "engine/CListedTotals.h"
#include "platform/CFolderEntry.h"
#include "platform/IFolderReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <pthread.h>
#include <span>
#include <string>
#include <vector>

class CDirInfoThread;
class CFolderListing;

// Lists folders ahead of the depth-first walk on a pool of threads.
//
// The pool keeps a tree of folders of its own that mirrors the walk's:
// each listed folder holds the totals of its files and its folder entries
// (until the walk takes them), and the sub-folders the walk will enter, in
// the walk's order. Its threads always list next the sub-folder that comes
// first in depth-first order among those not yet taken up, each relative to
// its parent's descriptor (never through a link, never onto another mount),
// so the walk finds the folders it enters already read, in its own order.
//
// The read-ahead is bounded by the bytes of folders the walk has not taken
// yet, whatever the number of threads: beyond a first bound the threads
// list only folders below the one the walk is in, which it needs before any
// other (so that folders read far ahead never hold up the walk's next
// ones), and beyond a second only the one the walk waits for. It is also
// bounded by a share of the walk's descriptors: a listed folder keeps its
// descriptor only while its sub-folders are being opened, and only when
// that fits in the share (one descriptor per thread stays free for its
// listing); otherwise the walk lists its sub-folders itself.
// A folder the pool could not open is listed by the walk too, so that its
// failure is the walk's own.
//
// The pool gives way to the walk where it cannot help: a thread that runs
// out of memory leaves it its folder and ends, and once no thread is left,
// or the tree proved too narrow to list in parallel, the walk lists every
// folder not listed yet itself.
//
// Turns: however many threads there are, only as many list at once as
// there are CPUs the process may use (or threads, when fewer). That keeps
// the busy threads from outnumbering the CPUs on a cached tree, where a
// listing never sleeps and more threads only contend. On a disk that is not
// cached a listing mostly sleeps, waiting for the device, and more listings
// in flight make the device answer sooner: each thread times one listing in
// kTimedEvery (the wall clock against its own CPU clock; a listing during
// which it was preempted does not count) and the pool lets as many list at
// once as keep the CPUs busy while each sleeps the average share it was
// seen to sleep (CPUs / (1 - share slept), once it is a quarter or more),
// at most kMaxTurnsPerCpu per CPU, since a device kept busier makes each
// listing wait longer. The threads beyond the turns only ever add requests
// in flight, and are started only once the turns call for them (the walk
// starts them): a cached tree never has more threads than CPUs, whatever
// the number asked for. A thread keeps its turn from one listing to the next and
// gives it up only when it has nothing to list. A thread that waits (for
// work or a turn) sleeps on a signal of its own; it is woken only for a
// free turn, the one that waited last first, so that no thread wakes to
// find the turns taken and the same few threads do the work while the
// turns are few. The walk, waiting for a folder, looks again a while
// before it sleeps, and sleeps at once after a look that ended in a sleep.
class CReadAhead {
public:
    struct CFolder;

    // Replays the sub-folders of a listed folder as the folder reader the
    // scan reads, with the totals of its files for the scan to add at once.
    class CReplay final : public IFolderReader {
    public:
        explicit CReplay(const CFolder& folder) : m_folder(folder) {}
        bool OpenPath(const std::string& strPath) override;
        bool Next(CFolderEntry& entry) override;
        void Close() override { m_bOpen = false; }
        bool IsOpen() const override { return m_bOpen; }
        bool IsIncomplete() const override;
        // What the folder's files and entries add to its figures: Next
        // gives its sub-folders only.
        const CListedTotals& GetTotals() const;
        // Its files with several names, which the totals leave out.
        std::span<const CLinkedFile> GetLinkedFiles() const;

    private:
        const CFolder& m_folder;
        size_t m_nNext = 0;
        bool m_bOpen = true;
    };

    // What Take found for the walk.
    enum class TakeResult {
        kListed,  // read ahead: its entries are there
        kByWalk,  // the walk lists this folder itself
        kStopped, // a stop was requested while the walk waited
    };

    // A pool of at most nThreads threads (fewer when the system refuses
    // some, or the memory for their small stacks) that open at most
    // nDescriptors descriptors between them; it starts with as many as the
    // first turns. mountPoints and pThread (may be null)
    // outlive the pool.
    CReadAhead(int nThreads, int nDescriptors, const std::vector<std::string>& mountPoints,
               CDirInfoThread* pThread);
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;
    // Ends the threads once their current listing is done and closes what
    // the pool holds open; a thread whose listing does not return soon is
    // left to end on its own, with what it uses.
    ~CReadAhead();

    // The number of threads for a calculation from strStartPath when the
    // user chose none: one on a physical rotating disk, where seeks
    // dominate; else four per CPU the process may use, at most 64 (or one
    // per CPU where they are more). Only as many as the CPUs list at once;
    // the others keep more requests in flight while listings wait for the
    // device.
    static int ChooseThreadCount(const std::string& strStartPath);

    // Whether threads list folders ahead: false when none started, or the
    // pool has given way to the walk.
    bool IsRunning() const;
    // The threads started so far, and how many of them list at once while
    // none sleeps on the device: the CPUs the process may use, or all of
    // the threads when they are fewer.
    int GetThreadCount() const { return static_cast<int>(m_threads.size()); }
    int GetCpuCount() const;

    // A folder the walk listed itself, open at fd (the pool opens its own
    // descriptor of it), on device nDevice, whose files are sized in
    // allocation unit nAllocUnit, as are those below; its sub-folders to
    // enter are strSubNames (each name followed by a NUL), with what is
    // known of mount points below it. It takes the place of sub-folder nIndex of pParent,
    // or is a new top when pParent is null. Null when the pool cannot take
    // it (no descriptor or memory to spare, or no thread left); then the
    // walk lists its sub-folders.
    CFolder* AddListed(CFolder* pParent, size_t nIndex, int fd, uint64_t nDevice,
                       uint32_t nAllocUnit, bool bMountsBelow, const std::string& strRealPath,
                       std::string strSubNames);

    // Folders with whole paths (the drives of "My Computer"), strPaths each
    // followed by a NUL: the pool lists them at once, each opened by its
    // path, as the sub-folders of a new top that holds no descriptor; the
    // files below each are sized in its unit of allocUnits. Null when there
    // are none, or the pool cannot take them.
    CFolder* AddPaths(std::string strPaths, const std::vector<uint32_t>& allocUnits);
    // Whether pFolder is such a top: its sub-folders are the folders with
    // whole paths, the others' are those with a name only.
    static bool HoldsPaths(const CFolder* pFolder);

    // Waits for sub-folder nIndex of pParent. With kListed, pFolder is set
    // to it: read its entries with CReplay; its descriptor stays with the
    // pool.
    TakeResult Take(CFolder* pParent, size_t nIndex, CFolder*& pFolder);

    // The walk left pFolder: frees it once nothing of the pool refers to it
    // (the folders left are freed a batch at a time).
    void Release(CFolder* pFolder);

    // The number of sub-folders pFolder holds for the walk.
    static size_t GetSubCount(const CFolder* pFolder);
    // The device and inode of the folder a thread of the pool listed.
    static uint64_t GetDevice(const CFolder* pFolder);
    static uint64_t GetInode(const CFolder* pFolder);

    // For tests: called with a sub-folder's name just before it is opened
    // to be listed, on whichever thread lists it (a pool thread, or the
    // walk's when it lists the folder itself); it may throw or block.
    using ListHook = std::function<void(const std::string& strName)>;
    static void SetListHook(ListHook hook);
    static void RunListHook(const char* pszName);

    // For tests: the pool threads alive in the process, also those a pool
    // left behind in a listing that hung.
    static int CountLiveThreads();
    // For tests: how often, in the process, a waiting thread was woken for
    // a turn and found every turn taken, though the turns had not fallen
    // since.
    static long CountWakesWithoutTurn();

private:
    struct CSpinningMutex;
    struct CShared;

    // Starts threads until there are as many as the turns have been at
    // most, or the system refuses one; on the walk's thread only.
    void StartWanted();
    // Starts one thread; false when none may join or the system refuses it.
    bool StartThread();
    // A thread of the pool; pArg is its own reference to the shared state.
    static void* ThreadEntry(void* pArg);
    static void ThreadMain(const std::shared_ptr<CShared>& pShared);
    // A thread takes up a listing: counts whether the tree is wide enough
    // for the threads, and gives way to the walk when it never was.
    static void CountWidth(CShared& s);
    // No thread lists any more: every sub-folder not opened yet is left to
    // the walk, and the descriptors kept for them are closed.
    static void LeaveToWalk(CShared& s);
    // Lists pFolder, a sub-folder of pParent, outside the lock, and makes
    // the folders of its sub-folders (subNames: room for their names'
    // offsets).
    static void List(CFolderListing& listing, const std::vector<std::string>& mountPoints,
                     CFolder* pParent, CFolder* pFolder, std::vector<uint32_t>& subNames);
    // Makes the folders of the sub-folders of folder whose names start at
    // subNames in its names.
    static void MakeSubs(const std::vector<std::string>& mountPoints, CFolder& folder,
                         const std::vector<uint32_t>& subNames);
    // The offsets of the names in strNames, each followed by a NUL.
    static std::vector<uint32_t> NameOffsets(const std::string& strNames);
    // The walk takes the entries of pFolder out of the buffered bytes.
    void TakeListed(const CFolder* pFolder);
    // Takes pFolder out of the pool's tree into m_freed when nothing of the
    // pool refers to it any more.
    void ReleaseLocked(CShared& s, CFolder* pFolder);
    // Takes the descriptor of pFolder once no sub-folder of it is left to
    // open, for the caller to close; -1 when it stays open.
    static int TakeFdIfDone(CFolder* pFolder);
    static void Free(CFolder* pFolder);

    CDirInfoThread* m_pThread;
    // What the threads share; a thread left in a listing that hangs keeps
    // it until the listing returns.
    std::shared_ptr<CShared> m_pShared;
    std::vector<pthread_t> m_threads;
    // Folders the walk left that are not freed yet.
    std::vector<CFolder*> m_released;
    std::vector<std::unique_ptr<CFolder>> m_freed;
    // Whether the walk looks again a while for a folder not listed yet
    // before it sleeps: not after a look that ended in a sleep.
    bool m_bSpin = true;
};
