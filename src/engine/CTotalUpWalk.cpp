#include "engine/CTotalUpWalk.h"

#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "engine/CTreeLock.h"
#include "engine/IListingObserver.h"
#include "engine/MountsBelow.h"
#include "platform/CMountTable.h"
#include "platform/DescriptorBudget.h"
#include "platform/PathOpen.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The walk needs at most three descriptors at once: the start folder's, and
// two while it reaches a folder again name by name. It takes half of what
// the process can spare, so that other threads keep theirs, and no more
// than it can use well: more only kept deeper chains of folders open, and
// made them slower (the process's table of descriptors grows).
constexpr int kMinBudget = 3;
constexpr int kMaxBudget = 64;

// The pool's descriptors: a quarter of what the process can spare, at most
// one for each thread and kPoolKept for the folders whose sub-folders are
// being opened (a cold disk keeps hundreds of them waiting; 64 left the
// walk listing most of a large tree itself, 256 no longer did), and never
// more than kMaxDescriptors. With fewer than kMinPoolBudget the threads
// keep too few folders open to descend and wait for each other's
// descriptors: the walk alone is faster then.
constexpr int kPoolKept = 512;
constexpr int kMaxDescriptors = 65536;
constexpr int kMinPoolBudget = 80;
constexpr int kPoolFoldersOpen = 4;

// When descriptors run out and the walk holds none it may give up, it waits
// this long for other threads to close theirs, this many times, before the
// folder counts as unreadable.
constexpr auto kDescriptorWait = std::chrono::milliseconds(10);
constexpr int kMaxDescriptorWaits = 300;

CTotalUpWalk::ReopenHook& ReopenHookSlot() {
    static CTotalUpWalk::ReopenHook hook;
    return hook;
}

// The device and inode of the folder open at fd; false when it is not a
// folder or cannot be queried.
bool IdentityOf(int fd, uint64_t& nDevice, uint64_t& nInode) {
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &stx) != 0 ||
        !S_ISDIR(stx.stx_mode)) {
        return false;
    }
    nDevice = (static_cast<uint64_t>(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    nInode = stx.stx_ino;
    return true;
}

bool IsSameFolder(int fd, uint64_t nDevice, uint64_t nInode) {
    uint64_t nOwnDevice = 0;
    uint64_t nOwnInode = 0;
    return IdentityOf(fd, nOwnDevice, nOwnInode) && nOwnDevice == nDevice && nOwnInode == nInode;
}

// Whether the folder open at fd is the root of a mount.
bool IsMountRootFd(int fd) {
    struct statx stx;
    return ::statx(fd, "", AT_EMPTY_PATH, STATX_INO, &stx) == 0 &&
           (stx.stx_attributes_mask & stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

} // namespace

IListingObserver* CTotalUpWalk::Observer() const {
    return m_pThread != nullptr ? m_pThread->GetListingObserver() : nullptr;
}

void CTotalUpWalk::ReportChildOfStart() {
    // The start folder's shares are computed when the window shows them and
    // once at the end, not after every child: recomputing them over all its
    // children each time would make a wide folder cost the square of its
    // width.
    if (m_pThread != nullptr) {
        m_pThread->MarkRootSharesStale();
        m_pThread->PostProgress();
    }
}

template <typename OpenFn> bool CTotalUpWalk::OpenRetrying(OpenFn fnOpen, size_t nProtected) {
    for (int nWaits = 0;;) {
        if (fnOpen()) {
            ++m_nOpen;
            return true;
        }
        const int nErr = errno;
        if (nErr != EMFILE && nErr != ENFILE) {
            return false;
        }
        // Fewer descriptors are free than the budget assumed: keep to what
        // is open now.
        if (GiveUpOne(nProtected)) {
            m_nBudget = std::max(kMinBudget, m_nOpen);
            continue;
        }
        if (nWaits == kMaxDescriptorWaits ||
            (m_pThread != nullptr && !m_pThread->ShouldContinue())) {
            errno = nErr;
            return false;
        }
        ++nWaits;
        std::this_thread::sleep_for(kDescriptorWait);
    }
}

void CTotalUpWalk::SetReopenHook(ReopenHook hook) {
    ReopenHookSlot() = std::move(hook);
}

CTotalUpWalk::~CTotalUpWalk() {
    for (Frame& frame : m_frames) {
        CloseFd(frame);
    }
}

bool CTotalUpWalk::Run(CDirInfo* pNode, int nDepth) {
    m_frames.clear();
    m_mountPoints.clear();
    m_pThread = pNode->m_pThread;
    m_nOpen = 0;
    m_nLowestHeld = 0;
    const CMountTable table = CMountTable::Read();
    for (const CMountTable::CEntry& entry : table.GetEntries()) {
        m_mountPoints.push_back(entry.strMountPoint);
    }
    const int nSpare = CountSpareDescriptors();
    m_nBudget = std::clamp(nSpare / 2, kMinBudget, kMaxBudget);
    // Only local folders and drives are read ahead; the network's nodes
    // scan alone.
    const bool bNetwork = !pNode->IsLocalFolder() && pNode->GetKind() != DIK_MACHINE;
    // An observer follows the listings in the walk's order.
    const bool bObserved = m_pThread != nullptr && m_pThread->GetListingObserver() != nullptr;
    const int nThreads = bNetwork || bObserved ? 1
                         : m_nThreads > 0      ? m_nThreads
                                               : CReadAhead::ChooseThreadCount(pNode->GetPath());
    // The pool takes half of the walk's share, and a thread only where it
    // can also keep a few folders open for the threads to descend.
    const int nPoolBudget = std::min({nSpare / 4, nThreads + kPoolKept, kMaxDescriptors});
    const int nPoolThreads = std::min(nThreads, nPoolBudget - kPoolFoldersOpen);
    if (nPoolThreads > 1 && nPoolBudget >= kMinPoolBudget) {
        // Without the memory for a pool the walk goes on alone.
        try {
            m_pPool =
                std::make_unique<CReadAhead>(nPoolThreads, nPoolBudget, m_mountPoints, m_pThread);
        } catch (const std::bad_alloc&) {
            m_pPool.reset();
        }
        if (m_pPool != nullptr && !m_pPool->IsRunning()) {
            m_pPool.reset();
        }
        if (m_pPool != nullptr) {
            m_nBudget = std::clamp(nSpare / 4, kMinBudget, kMaxBudget);
        }
    }
    if (m_pThread != nullptr) {
        m_pThread->SetThreadsUsed(m_pPool != nullptr ? m_pPool->GetThreadCount() : 1,
                                  m_pPool != nullptr ? m_pPool->GetCpuCount() : 1);
    }
    // The pool ends (its threads finish their listings) however the walk
    // ends.
    struct CPoolEnd {
        std::unique_ptr<CReadAhead>& pPool;
        CDirInfoThread* pThread;
        ~CPoolEnd() {
            if (pPool != nullptr && pThread != nullptr) {
                // The threads it started: more join while listings sleep.
                pThread->SetThreadsUsed(pPool->GetThreadCount(), pPool->GetCpuCount());
                if (!pPool->IsRunning()) {
                    pThread->SetPoolGaveWay();
                }
            }
            pPool.reset();
        }
    } poolEnd{m_pPool, m_pThread};
    // The window publishes the running totals until the walk ends, however
    // it ends.
    struct CRunningEnd {
        CDirInfoThread* pThread;
        CRunningTotals& running;
        ~CRunningEnd() {
            CTreeLock lock(pThread);
            if (pThread != nullptr) {
                pThread->SetRunningTotals(nullptr);
            }
            running.Clear();
        }
    } runningEnd{m_pThread, m_running};
    m_running.Clear();
    if (m_pThread != nullptr) {
        m_pThread->SetRunningTotals(&m_running);
    }
    if (!Enter(pNode, nDepth)) {
        return false;
    }
    for (;;) {
        Frame& top = m_frames.back();
        if (top.bResult && top.i < top.nCount) {
            CDirInfo* pChild = top.pNode->GetChild(top.i);
            if (pChild == nullptr || pChild->m_bSelf) {
                ++top.i;
                continue;
            }
            if (!Enter(pChild, top.nDepth + 1)) {
                // Stopped before the child's scan: its (zero) totals still
                // count, and the walk winds back up.
                Frame& parent = m_frames.back();
                {
                    CTreeLock lock(m_pThread);
                    parent.pNode->AddTotalsOf(pChild);
                }
                if (parent.nDepth == 0) {
                    ReportChildOfStart();
                }
                parent.bResult = false;
                ++parent.i;
            }
            continue;
        }
        if (m_frames.size() == 1) {
            if (IListingObserver* pObserver = Observer()) {
                pObserver->OnLeft(*top.pNode);
            }
            const bool bResult = top.bResult;
            top.pNode->ComputeBothShares();
            if (top.pAhead != nullptr) {
                m_pPool->Release(top.pAhead);
            }
            CloseFd(top);
            m_frames.clear();
            return bResult;
        }
        Leave();
    }
}

bool CTotalUpWalk::Enter(CDirInfo* pNode, int nDepth) {
    if (m_pThread != nullptr && !m_pThread->ShouldContinue()) {
        pNode->ComputeBothShares();
        return false;
    }
    Frame frame;
    frame.pNode = pNode;
    frame.nDepth = nDepth;
    if (!pNode->m_bScanned) {
        // Plain folders are listed by the walk, or taken from what the pool
        // read ahead; nodes of the subclasses scan in their own way.
        if (pNode->IsLocalFolder()) {
            Frame* pParent = m_frames.empty() ? nullptr : &m_frames.back();
            FindMounts(frame, pParent);
            CReadAhead::TakeResult taken = CReadAhead::TakeResult::kByWalk;
            if (pParent != nullptr && pParent->pAhead != nullptr &&
                (CReadAhead::HoldsPaths(pParent->pAhead)
                     ? !pNode->m_bNameOnly
                     : pNode->m_bNameOnly && !pNode->m_bMountPoint)) {
                taken = m_pPool->Take(pParent->pAhead, pParent->nNextAhead++, frame.pAhead);
                if (taken == CReadAhead::TakeResult::kStopped) {
                    pNode->ComputeBothShares();
                    return false;
                }
            }
            if (taken == CReadAhead::TakeResult::kListed) {
                CReadAhead::CReplay replay(*frame.pAhead);
                frame.nCount =
                    pNode->ScanFolder(replay, &replay.GetTotals(), replay.GetLinkedFiles());
                if (m_pThread != nullptr && replay.IsIncomplete()) {
                    pNode->MarkUnread();
                }
                // The very folder listed, for a check when it is reached
                // again.
                frame.nDevice = CReadAhead::GetDevice(frame.pAhead);
                frame.nInode = CReadAhead::GetInode(frame.pAhead);
            } else {
                m_listing.SetStatFolders(frame.bMountsBelow);
                const OpenResult result =
                    pNode->m_bMountPoint ? OpenResult::kOtherMount : OpenFolder(frame);
                frame.nCount = pNode->ScanFolder(m_listing);
                if (m_pThread != nullptr &&
                    (result == OpenResult::kUnreadable ||
                     (result == OpenResult::kOpened && m_listing.IsIncomplete()))) {
                    pNode->MarkUnread();
                }
                frame.fd = m_listing.DetachFd();
                if (m_pPool != nullptr && frame.fd >= 0) {
                    ShareWithPool(frame, pParent);
                }
            }
        } else {
            frame.nCount = pNode->Scan();
        }
        if (m_pThread != nullptr) {
            m_pThread->m_progress.AddFolder(pNode, nDepth == 0, pNode->m_nOwnFiles,
                                            pNode->m_nOwnSize);
        }
    } else {
        frame.nCount = pNode->GetChildCount();
        CTreeLock lock(m_pThread);
        pNode->SetTotalsToOwn();
    }
    if (m_pPool != nullptr && !pNode->IsLocalFolder()) {
        SharePathsWithPool(frame);
    }
    if (IListingObserver* pObserver = Observer()) {
        pObserver->OnEntered(*pNode);
    }
    if (nDepth == 0) {
        pNode->ComputeBothShares();
        if (m_pThread != nullptr) {
            m_pThread->PostProgress();
        }
    }
    const int fd = frame.fd;
    frame.fd = -1;
    m_frames.push_back(std::move(frame));
    Hold(m_frames.size() - 1, fd);
    {
        CTreeLock lock(m_pThread);
        m_running.Push(pNode);
    }
    return true;
}

CTotalUpWalk::OpenResult CTotalUpWalk::OpenFolder(Frame& frame) {
    CDirInfo* pNode = frame.pNode;
    if (pNode->m_bNameOnly && !m_frames.empty()) {
        // Below the parent's descriptor, never by path, and never through a
        // link: the name must still be a folder.
        const size_t nParent = m_frames.size() - 1;
        if (m_frames[nParent].fd < 0 && !ReachAgain(nParent)) {
            return OpenResult::kUnreadable;
        }
        const Frame& parent = m_frames[nParent];
        MakeRoom(1, nParent);
        const char* pszName = pNode->m_strPath.CStr();
        CReadAhead::RunListHook(pszName);
        if (!OpenRetrying([&] { return m_listing.OpenAt(parent.fd, pszName, parent.nDevice); },
                          nParent)) {
            if (errno != EXDEV) {
                return OpenResult::kUnreadable;
            }
            // Mounted on since its parent was listed: a mount point like
            // those the listing finds, never entered.
            CTreeLock lock(m_pThread);
            pNode->m_bMountPoint = true;
            return OpenResult::kOtherMount;
        }
    } else {
        // A folder with a whole path is the base the folders below it are
        // reached from; it keeps its descriptor throughout.
        MakeRoom(1, m_frames.size());
        const std::string strPath = pNode->GetPath();
        if (!OpenRetrying([&] { return m_listing.OpenPath(strPath); }, m_frames.size())) {
            return OpenResult::kUnreadable;
        }
        frame.bAnchor = true;
    }
    frame.nDevice = m_listing.GetDevice();
    frame.nInode = m_listing.GetInode();
    return OpenResult::kOpened;
}

bool CTotalUpWalk::ReachAgain(size_t nIndex) {
    Frame& target = m_frames[nIndex];
    if (target.bGone) {
        return false;
    }
    // The nearest folder above that holds a descriptor, or the folder with a
    // whole path at the top of the name-only ones; every folder between is
    // reached from it by name.
    size_t nBase = nIndex;
    while (m_frames[nBase].fd < 0) {
        const CDirInfo* pStep = m_frames[nBase].pNode;
        if (!pStep->IsLocalFolder() || pStep->m_bMountPoint) {
            // Not a local folder: nothing below it is opened locally.
            target.bGone = true;
            return false;
        }
        if (!pStep->m_bNameOnly || nBase == 0) {
            break;
        }
        --nBase;
    }
    if (const ReopenHook& hook = ReopenHookSlot()) {
        hook(target.pNode->GetPath());
    }
    if (m_frames[nBase].fd < 0) {
        // Scanned before the walk began, or listed by the pool: by its
        // path, once; what the pool listed must be that folder still.
        Frame& base = m_frames[nBase];
        const std::string strPath = base.pNode->GetPath();
        int fd = -1;
        MakeRoom(1, nBase);
        OpenRetrying(
            [&] {
                fd = ::OpenPath(strPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
                return fd >= 0;
            },
            nBase);
        uint64_t nDevice = 0;
        uint64_t nInode = 0;
        const bool bSame = fd >= 0 && IdentityOf(fd, nDevice, nInode) &&
                           (base.nInode == 0 || (nDevice == base.nDevice && nInode == base.nInode));
        if (!bSame) {
            if (fd >= 0) {
                CloseTransient(fd);
            }
            base.bGone = target.bGone = true;
            return false;
        }
        base.nDevice = nDevice;
        base.nInode = nInode;
        base.bAnchor = true;
        Hold(nBase, fd);
    }
    int fd = m_frames[nBase].fd;
    for (size_t n = nBase + 1; n <= nIndex; ++n) {
        Frame& step = m_frames[n];
        const Frame& above = m_frames[n - 1];
        const int fdNext = OpenTransient(fd, step.pNode->m_strPath.CStr(), nBase);
        if (n > nBase + 1) {
            CloseTransient(fd);
        }
        // A folder opened before must be the same one; one never opened
        // (scanned before the walk began) must at least lie on the same file
        // system.
        uint64_t nDevice = 0;
        uint64_t nInode = 0;
        const bool bSame = fdNext >= 0 && IdentityOf(fdNext, nDevice, nInode) &&
                           (step.nInode != 0 ? nDevice == step.nDevice && nInode == step.nInode
                                             : nDevice == above.nDevice && !IsMountRootFd(fdNext));
        if (!bSame) {
            // Moved, replaced or gone: this folder and those below it on
            // the path are no longer the ones listed.
            if (fdNext >= 0) {
                CloseTransient(fdNext);
            }
            for (size_t m = n; m <= nIndex; ++m) {
                m_frames[m].bGone = true;
            }
            return false;
        }
        step.nDevice = nDevice;
        step.nInode = nInode;
        fd = fdNext;
    }
    Hold(nIndex, fd);
    return true;
}

void CTotalUpWalk::Leave() {
    Frame child = std::move(m_frames.back());
    m_frames.pop_back();
    m_nLowestHeld = std::min(m_nLowestHeld, m_frames.size());
    child.pNode->ComputeBothShares();
    if (IListingObserver* pObserver = Observer()) {
        pObserver->OnLeft(*child.pNode);
    }
    const size_t nParent = m_frames.size() - 1;
    Frame& parent = m_frames[nParent];
    if (parent.fd < 0 && child.fd >= 0 && !parent.bGone && parent.nInode != 0) {
        // The parent gave its descriptor up: take it back through "..", if
        // that is still the folder listed.
        if (const ReopenHook& hook = ReopenHookSlot()) {
            hook(parent.pNode->GetPath());
        }
        const int fd = OpenTransient(child.fd, "..", nParent);
        if (fd >= 0 && IsSameFolder(fd, parent.nDevice, parent.nInode)) {
            Hold(nParent, fd);
        } else if (fd >= 0) {
            CloseTransient(fd);
        }
    }
    CloseFd(child);
    if (child.pAhead != nullptr) {
        m_pPool->Release(child.pAhead);
    }
    {
        CTreeLock lock(m_pThread);
        m_running.Pop();
    }
    if (parent.nDepth == 0) {
        ReportChildOfStart();
    }
    parent.bResult = child.bResult;
    ++parent.i;
}

void CTotalUpWalk::MakeRoom(int nNeeded, size_t nProtected) {
    while (m_nOpen + nNeeded > m_nBudget && GiveUpOne(nProtected)) {
    }
}

bool CTotalUpWalk::GiveUpOne(size_t nProtected) {
    const size_t nEnd = std::min(nProtected, m_frames.size());
    while (m_nLowestHeld < nEnd &&
           (m_frames[m_nLowestHeld].fd < 0 || m_frames[m_nLowestHeld].bAnchor)) {
        ++m_nLowestHeld;
    }
    if (m_nLowestHeld >= nEnd) {
        return false;
    }
    // Its identity, so that the folder reached again later can be checked to
    // be this one (the walk does not ask for it while it holds the folder).
    Frame& frame = m_frames[m_nLowestHeld++];
    if (frame.nInode == 0 && !IdentityOf(frame.fd, frame.nDevice, frame.nInode)) {
        frame.nInode = 0;
    }
    CloseFd(frame);
    return true;
}

void CTotalUpWalk::Hold(size_t nIndex, int fd) {
    Frame& frame = m_frames[nIndex];
    frame.fd = fd;
    if (fd >= 0 && !frame.bAnchor) {
        m_nLowestHeld = std::min(m_nLowestHeld, nIndex);
    }
}

void CTotalUpWalk::CloseFd(Frame& frame) {
    if (frame.fd >= 0) {
        CloseTransient(frame.fd);
        frame.fd = -1;
    }
}

int CTotalUpWalk::OpenTransient(int nDirFd, const char* pszName, size_t nProtected) {
    MakeRoom(1, nProtected);
    int fd = -1;
    OpenRetrying(
        [&] {
            fd = ::openat(nDirFd, pszName, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            return fd >= 0;
        },
        nProtected);
    return fd;
}

void CTotalUpWalk::CloseTransient(int fd) {
    ::close(fd);
    --m_nOpen;
}

void CTotalUpWalk::ShareWithPool(Frame& frame, const Frame* pParent) {
    // Below a folder the pool read, the folder takes its place there; a
    // folder with a whole path starts a read-ahead of its own. Elsewhere
    // (the pool had no descriptor to spare above) the walk goes on alone.
    CReadAhead::CFolder* pAbove = nullptr;
    size_t nIndex = 0;
    if (frame.pNode->m_bNameOnly || (pParent != nullptr && pParent->pAhead != nullptr &&
                                     CReadAhead::HoldsPaths(pParent->pAhead))) {
        if (pParent == nullptr || pParent->pAhead == nullptr) {
            return;
        }
        pAbove = pParent->pAhead;
        nIndex = pParent->nNextAhead - 1;
    }
    std::string strSubNames;
    for (int i = 0; i < frame.nCount; ++i) {
        const CDirInfo* pChild = frame.pNode->GetChild(i);
        if (pChild != nullptr && !pChild->m_bSelf && pChild->m_bNameOnly &&
            !pChild->m_bMountPoint) {
            strSubNames += pChild->m_strPath.View();
            strSubNames.push_back('\0');
        }
    }
    frame.pAhead =
        m_pPool->AddListed(pAbove, nIndex, frame.fd, frame.nDevice, frame.pNode->GetAllocUnit(),
                           frame.bMountsBelow, frame.strRealPath, std::move(strSubNames));
}

void CTotalUpWalk::SharePathsWithPool(Frame& frame) {
    std::string strPaths;
    std::vector<uint32_t> allocUnits;
    for (int i = 0; i < frame.nCount; ++i) {
        CDirInfo* pChild = frame.pNode->GetChild(i);
        if (pChild != nullptr && !pChild->m_bSelf && pChild->IsLocalFolder() &&
            !pChild->m_bNameOnly && !pChild->m_bScanned) {
            strPaths += pChild->GetPath();
            strPaths.push_back('\0');
            allocUnits.push_back(pChild->GetAllocUnit());
        }
    }
    frame.pAhead = m_pPool->AddPaths(std::move(strPaths), allocUnits);
}

void CTotalUpWalk::FindMounts(Frame& frame, const Frame* pParent) {
    CDirInfo* pNode = frame.pNode;
    if (pNode->m_bNameOnly && pParent != nullptr) {
        frame.bMountsBelow = pParent->bMountsBelow;
        if (frame.bMountsBelow) {
            frame.strRealPath = pParent->strRealPath;
            DescendMountsBelow(m_mountPoints, pNode->m_strPath.View(), frame.bMountsBelow,
                               frame.strRealPath);
        }
        return;
    }
    // A folder with a whole path. When its real path cannot be resolved
    // (e.g. longer than PATH_MAX), every sub-folder is queried.
    char* pszReal = ::realpath(pNode->GetPath().c_str(), nullptr);
    if (pszReal == nullptr) {
        frame.bMountsBelow = true;
        return;
    }
    frame.strRealPath = pszReal;
    std::free(pszReal);
    frame.bMountsBelow = HasMountsBelow(m_mountPoints, frame.strRealPath);
}
