#pragma once

#include <cstdint>

// The figures of a volume as the status panel shows them, kept with a saved
// scan for each node that starts a volume (the root, a drive, a share, a
// mount point).
struct CSavedVolume {
    // DISK_BYTES_FAILED when the volume did not answer.
    uint64_t nTotal = 0;
    uint64_t nFree = 0;
    // 0 when it could not be read.
    uint32_t nCluster = 0;
    bool bCompressed = false;

    bool operator==(const CSavedVolume&) const = default;
};
