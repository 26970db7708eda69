#pragma once

#include <cstdint>

// The totals of a sub-tree, as a folder above it has taken them in so far.
struct CSubTreeTotals {
    uint64_t nSize = 0;
    uint64_t nAlloc = 0;
    uint64_t nDirSize = 0;
    uint32_t nFiles = 0;
    uint32_t nFolders = 0;
};
