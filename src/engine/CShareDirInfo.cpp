/*
 * Scans a share folder through ScanShareFolder and makes its sub-folders nodes of the same kind. A
 * start folder's cluster unit is resolved before that listing, so that sub-folders are built with
 * the final unit.
 */
#include "engine/CShareDirInfo.h"

#include "engine/CNetworkWaitScope.h"
#include "engine/CTreeLock.h"

CShareDirInfo::CShareDirInfo(CDirInfoThread* pThread, const std::string& strPath, bool bInclMyself,
                             bool bExclDirEnt, uint32_t nAllocUnit)
    : CDirInfo(pThread, nullptr, strPath.c_str(), bInclMyself, bExclDirEnt, nAllocUnit, -1),
      m_bUnitPending(nAllocUnit == ALLOC_UNIT_CLUSTER) {}

// m_bUnitPending stays false: the unit passed down is used as it is.
CShareDirInfo::CShareDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const CFolderEntry& entry,
                             bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit, int nIndex)
    : CDirInfo(pThread, pParent, entry, bInclMyself, bExclDirEnt, nAllocUnit, nIndex),
      m_nEntryInode(entry.nInode) {}

int CShareDirInfo::Scan() {
    if (m_bScanned) {
        return GetChildCount();
    }
    const std::string strPath = GetPath();
    if (m_bUnitPending) {
        CNetworkWaitScope waitScope(m_pThread);
        // Resolved before the tree lock is taken, so that a slow server does not hold up other
        // users of the tree; only the store is locked.
        const uint32_t nUnit = ResolveAllocUnit(strPath, ALLOC_UNIT_CLUSTER);
        CTreeLock lock(m_pThread);
        m_nAllocUnit = nUnit;
        m_bUnitPending = false;
    }
    return ScanShareFolder(strPath, m_identity, m_nEntryInode);
}

std::unique_ptr<CDirInfo> CShareDirInfo::MakeSubFolder(const CFolderEntry& entry, int nIndex) {
    return std::make_unique<CShareDirInfo>(m_pThread, this, entry, m_bInclMyself, m_bExclDirEnt,
                                           m_nAllocUnit, nIndex);
}
