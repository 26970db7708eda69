#include "engine/CTotalUpThread.h"

#include "engine/CDirInfo.h"
#include "engine/CMachineDirInfo.h"
#include "engine/CNetDirInfo.h"
#include "engine/CShareDirInfo.h"
#include "engine/TotalUpMessages.h"
#include "platform/CException.h"
#include "platform/ShareReader.h"
#include "platform/ThreadMessage.h"
#include "res/StringTable.h"

#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace {

// lParam of the simulated Alt key release: repeat count 1, previous state
// down, transition up.
constexpr intptr_t kAltUpLParam = static_cast<intptr_t>(0xC0000001u);

// The last messages are posted even after memory ran out: posting may
// allocate, and what the walk held is free again by then, or soon is, when
// other threads hold the rest. A post that finds no memory is tried again
// this often, this far apart.
constexpr int kPostTries = 100;
constexpr auto kPostRetry = std::chrono::milliseconds(10);

void PostLast(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    for (int nTry = 1;; ++nTry) {
        try {
            PostThreadMessage(nThreadId, nMsg, wParam, lParam);
            return;
        } catch (const std::bad_alloc&) {
            if (nTry == kPostTries) {
                return;
            }
        }
        std::this_thread::sleep_for(kPostRetry);
    }
}

} // namespace

CTotalUpThread::CTotalUpThread(uint32_t nUIThreadId, const std::string& strStartPath,
                               bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit)
    : CDirInfoThread(nUIThreadId), m_strStartPath(strStartPath) {
    if (m_strStartPath == MY_MACHINE_PATH) {
        m_pRoot = new CMachineDirInfo(this, GetResourceString(IDS_MY_COMPUTER), bInclMyself,
                                      bExclDirEnt, nAllocUnit);
    } else if (m_strStartPath == NETWORK_PATH) {
        m_pRoot = new CNetDirInfo(this, GetResourceString(IDS_NETWORK_COMPUTERS), bInclMyself,
                                  bExclDirEnt, nAllocUnit);
    } else if (IsServerPath(m_strStartPath)) {
        // A server alone is the server's node of "Network Computers": its
        // disk shares are its children. Built without a network call.
        std::string strRemoteName = m_strStartPath;
        CNetResource server;
        server.dwScope = RESOURCE_GLOBALNET;
        server.dwType = RESOURCETYPE_DISK;
        server.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
        server.dwUsage = RESOURCEUSAGE_CONTAINER;
        server.lpRemoteName = strRemoteName.data();
        m_pRoot = new CNetDirInfo(this, nullptr, server, bInclMyself, bExclDirEnt, nAllocUnit, -1);
    } else if (IsNetworkPath(m_strStartPath)) {
        // Built without a network call: the share is read on the worker.
        m_pRoot = new CShareDirInfo(this, m_strStartPath, bInclMyself, bExclDirEnt, nAllocUnit);
    } else {
        m_pRoot = new CDirInfo(this, m_strStartPath, bInclMyself, bExclDirEnt, nAllocUnit);
    }
    m_pCurrent = m_pRoot;
}

bool CTotalUpThread::StartRecalculation(CDirInfo* pNode) {
    if (pNode == nullptr || pNode == m_pRoot || pNode->GetParent() == nullptr || pNode->IsSelf() ||
        pNode->IsMountPoint() || !pNode->IsLocalFolder() || pNode->GetKind() != DIK_FOLDER ||
        GetHardLinks() != nullptr || m_pRecalcOld != nullptr) {
        return false;
    }
    const std::string strPath = pNode->GetPath();
    m_pRecalcNew = std::make_unique<CDirInfo>(this, pNode->GetParent(), strPath.c_str(),
                                              pNode->GetInclMyself(), pNode->GetExclDirEnt(),
                                              pNode->GetAllocUnit(), pNode->GetIndex());
    m_pRecalcOld = pNode;
    if (!RestartThread()) {
        m_pRecalcNew.reset();
        m_pRecalcOld = nullptr;
        return false;
    }
    return true;
}

bool CTotalUpThread::FinishRecalculation() {
    if (m_pRecalcOld == nullptr) {
        return false;
    }
    CDirInfo* pOld = m_pRecalcOld;
    m_pRecalcOld = nullptr;
    std::unique_ptr<CDirInfo> pNew = std::move(m_pRecalcNew);
    if (m_nRecalcOutcome != TOTALUP_DONE) {
        return false;
    }
    // The current folder's names below the old folder, to find it again.
    std::vector<std::string> names;
    bool bInside = false;
    for (CDirInfo* p = m_pCurrent; p != nullptr; p = p->GetParent()) {
        if (p == pOld) {
            bInside = true;
            break;
        }
        names.push_back(p->GetName());
    }
    CDirInfo* pPlaced = pNew.get();
    std::unique_ptr<CDirInfo> pReplaced =
        pOld->GetParent()->ReplaceSubFolder(pOld, std::move(pNew));
    if (pReplaced == nullptr) {
        return false;
    }
    if (bInside) {
        m_pCurrent = pPlaced;
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            CDirInfo* pNext = nullptr;
            for (int i = 0; i < m_pCurrent->GetChildCount() && pNext == nullptr; ++i) {
                CDirInfo* pChild = m_pCurrent->GetSubFolder(i);
                if (pChild != nullptr && pChild->GetName() == *it) {
                    pNext = pChild;
                }
            }
            if (pNext == nullptr) {
                break;
            }
            m_pCurrent = pNext;
        }
    }
    return true;
}

bool CTotalUpThread::InitInstance() {
    uintptr_t nOutcome = TOTALUP_DONE;
    CDirInfo* pWalked = m_pRecalcNew != nullptr ? m_pRecalcNew.get() : m_pRoot;
    try {
        if (!pWalked->TotalUp(0)) {
            nOutcome = TOTALUP_STOPPED;
        }
    } catch (const CException&) {
        nOutcome = TOTALUP_FAILED;
    } catch (const std::bad_alloc&) {
        nOutcome = TOTALUP_FAILED;
    }
    m_nRecalcOutcome = nOutcome;
    PostLast(m_nUIThreadId, WM_SYSKEYDOWN, VK_MENU, 1);
    PostLast(m_nUIThreadId, WM_SYSKEYUP, VK_MENU, kAltUpLParam);
    PostLast(m_nUIThreadId, WM_TOTALUP_FINISHED, nOutcome, 0);
    return false;
}
