/*
 * Adds one scanned folder's figures to the shared atomic counters.
 */
#include "engine/CWalkProgress.h"

void CWalkProgress::AddFolder(CDirInfo* pFolder, bool bStart, uint32_t nFiles, uint64_t nBytes) {
    if (!bStart) {
        m_nFolders.fetch_add(1, std::memory_order_relaxed);
    }
    m_nFiles.fetch_add(nFiles, std::memory_order_relaxed);
    m_nBytes.fetch_add(nBytes, std::memory_order_relaxed);
    // Release pairs with the acquire in GetLastFolder, so a reader sees the node's earlier writes.
    m_pLastFolder.store(pFolder, std::memory_order_release);
}
