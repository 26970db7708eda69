#pragma once

#include <atomic>
#include <cstdint>

class CDirInfo;

// What a calculation has listed so far, for a progress display: the
// folders below the start folder (the start itself not counted, as in the
// totals), the files and bytes lying directly in the folders listed, and
// the folder listed last. The walk adds each folder once its scan is done; any thread
// may read the figures at any time, each on its own (they need not agree
// with each other, nor with the tree's totals, which grow only as
// sub-trees end).
class CWalkProgress {
public:
    // bStart: pFolder is the start folder.
    void AddFolder(CDirInfo* pFolder, bool bStart, uint32_t nFiles, uint64_t nBytes);

    uint64_t GetFolders() const { return m_nFolders.load(std::memory_order_relaxed); }
    uint64_t GetFiles() const { return m_nFiles.load(std::memory_order_relaxed); }
    uint64_t GetBytes() const { return m_nBytes.load(std::memory_order_relaxed); }
    // The folder listed last, or null before the first: a node of the
    // calculation's tree, which lives as long as the tree does.
    CDirInfo* GetLastFolder() const { return m_pLastFolder.load(std::memory_order_acquire); }

private:
    std::atomic<uint64_t> m_nFolders{0};
    std::atomic<uint64_t> m_nFiles{0};
    std::atomic<uint64_t> m_nBytes{0};
    std::atomic<CDirInfo*> m_pLastFolder{nullptr};
};
