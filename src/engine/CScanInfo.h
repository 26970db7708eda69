#pragma once

#include "engine/DirInfoKind.h"

#include <cstdint>
#include <string>

// What a saved scan tells of its calculation besides the tree: where it
// started, on which host and when, the options its figures depend on, and
// whether it was stopped.
struct CScanInfo {
    std::string strStartPath;
    std::string strHost;
    // The program that wrote the file ("tormaven 0.1", "ncdu 1.18").
    std::string strProgram;
    // Seconds since the epoch: when the calculation ended (an ncdu export:
    // when it was written).
    int64_t nTime = 0;
    // The AllocUnit setting and the options of the calculation.
    int nAllocUnit = ALLOC_UNIT_SETTING_CLUSTER;
    bool bDiskBlocks = false;
    bool bHardLinksOnce = false;
    // The tree's options now; both can change on the tree.
    bool bInclMyself = true;
    bool bExclDirEnt = true;
    bool bStopped = false;
    // The file did not know the cluster size (an ncdu export): the unit of
    // kAssumedClusterSize stood in for it.
    bool bClusterAssumed = false;

    // The unit the figures were calculated with.
    uint32_t CalculationUnit() const { return CalculationAllocUnit(nAllocUnit, bDiskBlocks); }
};

// The cluster size taken where a file does not tell it.
constexpr uint32_t kAssumedClusterSize = 4096;

// The setting name of the first calculation option in which the two scans
// differ, so that their figures cannot be compared: "AllocUnit",
// "DiskBlocks" or "HardLinksOnce"; null when they agree. The options that
// can change on a tree (InclMyself, ExclDirEnt) are no reason.
const char* FindDifferingOption(const CScanInfo& a, const CScanInfo& b);
