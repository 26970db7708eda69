#pragma once

#include <cstdint>
#include <limits>

// What a folder's files and directory entries add to its own figures,
// summed while the folder is listed, so that its scan adds them at once
// instead of entry by entry. Every sum saturates as the node's figures do:
// a saturating sum of such figures does not depend on the order of its
// terms, so adding the totals gives the very figures of the entry by entry
// scan.
struct CListedTotals {
    uint64_t nSize = 0;
    uint64_t nAlloc = 0;
    uint32_t nFiles = 0;
    // The directory entries all names take, "." and ".." included.
    uint32_t nDirEntries = 0;
    // The folder's own blocks in bytes, under the blocks unit.
    uint64_t nFolderAlloc = 0;

    void AddFile(uint64_t nFileSize, uint64_t nFileAlloc) {
        nSize = Sum(nSize, nFileSize);
        nAlloc = Sum(nAlloc, nFileAlloc);
        nFiles = Sum(nFiles, uint32_t{1});
    }
    void AddDirEntries(uint32_t nCount) { nDirEntries = Sum(nDirEntries, nCount); }

    template <typename T> static T Sum(T a, T b) {
        return b > std::numeric_limits<T>::max() - a ? std::numeric_limits<T>::max() : a + b;
    }
};
