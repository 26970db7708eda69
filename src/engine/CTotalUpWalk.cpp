#include "CTotalUpWalk.h"

#include "CDirInfo.h"
#include "CDirInfoThread.h"
#include "CTreeLock.h"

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
    if (!Enter(pNode, nDepth, -1)) {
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
            if (!Enter(pChild, top.nDepth + 1, top.fd)) {
                // Stopped before the child's scan: its (zero) totals still
                // count, and the walk winds back up.
                Frame& parent = m_frames.back();
                {
                    CTreeLock lock(parent.pNode->m_pThread);
                    parent.pNode->AddTotalsOf(pChild);
                }
                if (parent.nDepth == 0) {
                    parent.pNode->ComputeShares(false);
                    parent.pNode->ComputeShares(true);
                    if (parent.pNode->m_pThread != nullptr) {
                        parent.pNode->m_pThread->PostProgress();
                    }
                }
                parent.bResult = false;
                ++parent.i;
            }
            continue;
        }
        if (m_frames.size() == 1) {
            bool bResult = top.bResult;
            top.pNode->ComputeShares(false);
            top.pNode->ComputeShares(true);
            CloseFd(top);
            m_frames.clear();
            return bResult;
        }
        Leave();
    }
}

bool CTotalUpWalk::Enter(CDirInfo* pNode, int nDepth, int nParentFd) {
    CDirInfoThread* pThread = pNode->m_pThread;
    if (pThread != nullptr && !pThread->ShouldContinue()) {
        pNode->ComputeShares(false);
        pNode->ComputeShares(true);
        return false;
    }
    Frame frame{pNode, nDepth, 0, 0, true, -1, 0, 0};
    if (!pNode->m_bScanned) {
        // Plain folders are listed relative to their parent; nodes of the
        // subclasses scan in their own way.
        if (typeid(*pNode) == typeid(CDirInfo)) {
            frame.nCount = pNode->ScanFolder(m_listing, nParentFd);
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
    m_frames.push_back(frame);
    return true;
}

bool CTotalUpWalk::Leave() {
    Frame child = m_frames.back();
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
    return true;
}

void CTotalUpWalk::HoldFd(Frame& frame, int fd) {
    frame.fd = fd;
    if (fd < 0) {
        return;
    }
    ++m_nHeldFds;
    // Give up the descriptor of the highest folder on the path when too many
    // are held; the frame being pushed is not in m_frames yet.
    while (m_nHeldFds > kMaxHeldFds && m_nOldestHeld < m_frames.size()) {
        CloseFd(m_frames[m_nOldestHeld++]);
    }
}

void CTotalUpWalk::ReacquireParentFd(Frame& parent, const Frame& child) {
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
    size_t nIndex = static_cast<size_t>(&parent - m_frames.data());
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
