#pragma once

#include "engine/CReadAhead.h"
#include "engine/CRunningTotals.h"
#include "platform/CFolderListing.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDirInfo;
class CDirInfoThread;
class IListingObserver;

// The depth-first total-up of a sub-tree, run with an explicit stack so
// that no depth of folders can overflow the thread's stack.
//
// Each folder is listed through one reused CFolderListing, opened relative
// to its parent's descriptor, so paths of any length work without resolving
// them per folder, and a folder replaced by a link or a mount is never
// entered. Folders with a whole path (the start folder, a drive) are opened
// by path and keep their descriptor throughout.
//
// The descriptors of the folders on the current path are kept while their
// children are visited, as many as the process can spare (a share of
// RLIMIT_NOFILE less what is open). When more are needed, the highest
// folders give theirs up; a folder that needs its descriptor again is
// reached through ".." of the child just finished, or name by name from the
// nearest folder above that holds one, and each folder reached so must
// still be the one listed (same device and inode, no link followed).
// Running out of descriptors is never a reason to leave a folder out: the
// walk gives up descriptors of its own, and waits for others, first.
//
// The mount table is read once: only folders with a mount point somewhere
// below them have their sub-folders queried one by one to find it; all
// others take the sub-folders' type from the listing. A sub-folder mounted
// on after that is refused when it is opened, and becomes a mount point
// then: listed with zero figures, never entered.
//
// With more than one thread, a CReadAhead pool lists the folders below each
// folder the walk lists itself, and all drives below "My Computer" at once,
// ahead of the walk and in its order; the walk
// builds and totals the tree from what the pool read, exactly as from its
// own listings, and lists a folder itself only where the pool could not.
// Each thread has its own descriptors out of the walk's budget.
class CTotalUpWalk {
public:
    CTotalUpWalk() = default;
    CTotalUpWalk(const CTotalUpWalk&) = delete;
    CTotalUpWalk& operator=(const CTotalUpWalk&) = delete;
    ~CTotalUpWalk();

    // The total-up of pNode at depth nDepth; false when a stop was requested.
    bool Run(CDirInfo* pNode, int nDepth);
    // The threads that list folders: 1 (the default) lists every folder on
    // the walk's own thread, 0 picks a number for the start folder's device.
    void SetThreadCount(int nThreads) { m_nThreads = nThreads; }

    // For tests: called with a folder's path just before the walk reaches
    // that folder again after giving up its descriptor.
    using ReopenHook = std::function<void(const std::string& strPath)>;
    static void SetReopenHook(ReopenHook hook);

private:
    struct Frame {
        CDirInfo* pNode = nullptr;
        int nDepth = 0;
        int nCount = 0; // children found by the scan
        int i = 0;      // next child to visit
        bool bResult = true;
        int fd = -1; // the folder's descriptor, or -1
        // Opened by path: its descriptor is never given up.
        bool bAnchor = false;
        // Could not be reached again: its remaining children are not read.
        bool bGone = false;
        // The folder's identity when it was opened; 0 when it never was.
        uint64_t nDevice = 0;
        uint64_t nInode = 0;
        // Set when a mount point may lie below: then strRealPath holds the
        // folder's path with links resolved, as the mount table has it.
        bool bMountsBelow = false;
        std::string strRealPath;
        // What the pool read of this folder, and the next of its
        // sub-folders to take from it.
        CReadAhead::CFolder* pAhead = nullptr;
        size_t nNextAhead = 0;
    };

    enum class OpenResult { kOpened, kOtherMount, kUnreadable };

    // Starts the total-up of pNode: the stop check, the scan and the first
    // shares. False when it stopped before the scan (nothing is pushed).
    bool Enter(CDirInfo* pNode, int nDepth);
    // Ends the top frame and hands its result to the frame below.
    void Leave();
    // The calculation's listing observer, or null.
    IListingObserver* Observer() const;
    // A child of the start folder was totalled: progress for the window.
    void ReportChildOfStart();
    // Opens the folder of frame (about to be pushed) in m_listing.
    OpenResult OpenFolder(Frame& frame);
    // Gives the frame at nIndex its descriptor back; false when its folder
    // cannot be reached as the one listed.
    bool ReachAgain(size_t nIndex);
    // Runs an open, retrying while descriptors run out: first giving up
    // descriptors of frames below nProtected, then waiting a little.
    template <typename OpenFn> bool OpenRetrying(OpenFn fnOpen, size_t nProtected);
    // Gives up descriptors of frames below nProtected until nNeeded more fit
    // in the budget.
    void MakeRoom(int nNeeded, size_t nProtected);
    // Gives up the descriptor of the highest frame below nProtected that
    // holds one it may give up; false when there is none.
    bool GiveUpOne(size_t nProtected);
    void Hold(size_t nIndex, int fd);
    void CloseFd(Frame& frame);
    int OpenTransient(int nDirFd, const char* pszName, size_t nProtected);
    void CloseTransient(int fd);
    // Hands a folder the walk listed itself to the pool, so that the pool
    // reads ahead below it.
    void ShareWithPool(Frame& frame, const Frame* pParent);
    // Hands the folders with whole paths below a node that is no folder
    // ("My Computer": its drives) to the pool, which reads them all at once.
    void SharePathsWithPool(Frame& frame);
    void FindMounts(Frame& frame, const Frame* pParent);

    CFolderListing m_listing;
    // The folders on the path with what each has taken in of the one below;
    // the calculation's thread reaches them while the walk runs.
    CRunningTotals m_running;
    int m_nThreads = 1;
    std::unique_ptr<CReadAhead> m_pPool;
    CDirInfoThread* m_pThread = nullptr;
    std::vector<Frame> m_frames;
    std::vector<std::string> m_mountPoints;
    // Descriptors the walk has open, and how many it may have.
    int m_nOpen = 0;
    int m_nBudget = 0;
    // No frame below this index holds a descriptor it may give up.
    size_t m_nLowestHeld = 0;
};
