#include "CTotalUpWalk.h"

#include "CDirInfo.h"
#include "CDirInfoThread.h"
#include "CMountTable.h"
#include "CTreeLock.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

CTotalUpWalk::~CTotalUpWalk() {
    for (Frame& frame : m_frames) {
        CloseFd(frame);
    }
}

bool CTotalUpWalk::Run(CDirInfo* pNode, int nDepth) {
    m_frames.clear();
    m_mountPoints.clear();
    const CMountTable table = CMountTable::Read();
    for (const CMountTable::CEntry& entry : table.GetEntries()) {
        m_mountPoints.push_back(entry.strMountPoint);
    }
    if (!Enter(pNode, nDepth, nullptr)) {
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
            if (!Enter(pChild, top.nDepth + 1, &top)) {
                // Stopped before the child's scan: its (zero) totals still
                // count, and the walk winds back up.
                {
                    CTreeLock lock(top.pNode->m_pThread);
                    top.pNode->AddTotalsOf(pChild);
                }
                if (top.nDepth == 0) {
                    top.pNode->ComputeShares(false);
                    top.pNode->ComputeShares(true);
                    if (top.pNode->m_pThread != nullptr) {
                        top.pNode->m_pThread->PostProgress();
                    }
                }
                top.bResult = false;
                ++top.i;
            }
            continue;
        }
        if (m_frames.size() == 1) {
            const bool bResult = top.bResult;
            top.pNode->ComputeShares(false);
            top.pNode->ComputeShares(true);
            CloseFd(top);
            m_frames.clear();
            return bResult;
        }
        Leave();
    }
}

bool CTotalUpWalk::Enter(CDirInfo* pNode, int nDepth, const Frame* pParent) {
    CDirInfoThread* pThread = pNode->m_pThread;
    if (pThread != nullptr && !pThread->ShouldContinue()) {
        pNode->ComputeShares(false);
        pNode->ComputeShares(true);
        return false;
    }
    Frame frame;
    frame.pNode = pNode;
    frame.nDepth = nDepth;
    if (!pNode->m_bScanned) {
        // Plain folders are listed relative to their parent; nodes of the
        // subclasses scan in their own way.
        if (typeid(*pNode) == typeid(CDirInfo)) {
            FindMounts(frame, pParent);
            const int nParentFd = pParent != nullptr ? pParent->fd : -1;
            m_listing.SetStatFolders(frame.bMountsBelow);
            frame.nCount =
                pNode->ScanFolder(m_listing, nParentFd, nParentFd >= 0 ? pParent->nDevice : 0);
            frame.nDevice = m_listing.GetDevice();
            frame.nInode = m_listing.GetInode();
            HoldFd(frame, m_listing.DetachFd());
        } else {
            frame.nCount = pNode->Scan();
        }
    } else {
        frame.nCount = pNode->GetChildCount();
        CTreeLock lock(pThread);
        pNode->SetTotalsToOwn();
    }
    if (nDepth == 0) {
        pNode->ComputeShares(false);
        pNode->ComputeShares(true);
        if (pThread != nullptr) {
            pThread->PostProgress();
        }
    }
    m_frames.push_back(std::move(frame));
    return true;
}

void CTotalUpWalk::Leave() {
    Frame child = std::move(m_frames.back());
    m_frames.pop_back();
    child.pNode->ComputeShares(false);
    child.pNode->ComputeShares(true);
    Frame& parent = m_frames.back();
    if (parent.fd < 0 && child.fd >= 0 && parent.i + 1 < parent.nCount) {
        ReacquireParentFd(parent, child);
    }
    CloseFd(child);
    {
        CTreeLock lock(parent.pNode->m_pThread);
        parent.pNode->AddTotalsOf(child.pNode);
    }
    if (parent.nDepth == 0) {
        parent.pNode->ComputeShares(false);
        parent.pNode->ComputeShares(true);
        if (parent.pNode->m_pThread != nullptr) {
            parent.pNode->m_pThread->PostProgress();
        }
    }
    parent.bResult = child.bResult;
    ++parent.i;
}

bool CTotalUpWalk::HasMountsBelow(const std::string& strRealPath) const {
    const std::string strPrefix = strRealPath == "/" ? "/" : strRealPath + "/";
    for (const std::string& strMount : m_mountPoints) {
        if (strMount.size() > strPrefix.size() && strMount.starts_with(strPrefix)) {
            return true;
        }
    }
    return false;
}

void CTotalUpWalk::FindMounts(Frame& frame, const Frame* pParent) {
    CDirInfo* pNode = frame.pNode;
    if (pNode->m_bNameOnly && pParent != nullptr) {
        frame.bMountsBelow = pParent->bMountsBelow;
        if (frame.bMountsBelow && !pParent->strRealPath.empty()) {
            frame.strRealPath = pParent->strRealPath == "/" ? std::string() : pParent->strRealPath;
            frame.strRealPath += "/";
            frame.strRealPath += pNode->m_strPath.View();
            frame.bMountsBelow = HasMountsBelow(frame.strRealPath);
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
    frame.bMountsBelow = HasMountsBelow(frame.strRealPath);
}

void CTotalUpWalk::HoldFd(Frame& frame, int fd) {
    frame.fd = fd;
    if (fd < 0) {
        return;
    }
    ++m_nHeldFds;
    // Give up the descriptor of the highest folder on the path when too many
    // are held (the frame being entered is not in m_frames yet), noting its
    // inode so that it can be recognised when it is reached again.
    while (m_nHeldFds > kMaxHeldFds && m_nOldestHeld < m_frames.size()) {
        Frame& oldest = m_frames[m_nOldestHeld++];
        struct stat st;
        if (oldest.fd >= 0 && oldest.nInode == 0 && ::fstat(oldest.fd, &st) == 0) {
            oldest.nInode = static_cast<uint64_t>(st.st_ino);
        }
        CloseFd(oldest);
    }
}

void CTotalUpWalk::ReacquireParentFd(Frame& parent, const Frame& child) {
    if (parent.nInode == 0) {
        return;
    }
    int fd = ::openat(child.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_ino) != parent.nInode) {
        // The folder was moved meanwhile: its children are opened by path.
        ::close(fd);
        return;
    }
    parent.fd = fd;
    ++m_nHeldFds;
    const size_t nIndex = static_cast<size_t>(&parent - m_frames.data());
    if (nIndex < m_nOldestHeld) {
        m_nOldestHeld = nIndex;
    }
}

void CTotalUpWalk::CloseFd(Frame& frame) {
    if (frame.fd >= 0) {
        ::close(frame.fd);
        frame.fd = -1;
        --m_nHeldFds;
    }
}
