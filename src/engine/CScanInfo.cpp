/*
 * Decides whether the figures of two scans are comparable.
 */
#include "engine/CScanInfo.h"

const char* FindDifferingOption(const CScanInfo& a, const CScanInfo& b) {
    if (a.bDiskBlocks != b.bDiskBlocks) {
        return "DiskBlocks";
    }
    // bDiskBlocks is equal in both here; when it is set, differing units are ignored.
    if (!a.bDiskBlocks && a.nAllocUnit != b.nAllocUnit) {
        return "AllocUnit";
    }
    if (a.bHardLinksOnce != b.bHardLinksOnce) {
        return "HardLinksOnce";
    }
    return nullptr;
}
