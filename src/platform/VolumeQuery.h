#pragma once

#include <cstdint>
#include <string>

// Volume figures of the file system holding a path, from statvfs: the
// fragment size as the cluster, total blocks, and the blocks available to an
// unprivileged user (what df shows as available).
struct CVolumeFigures {
    uint64_t nClusterSize = 0;
    uint64_t nTotalClusters = 0;
    uint64_t nFreeClusters = 0;
};

// Paths of any length work; false when the path cannot be queried. A
// network path ("//server/share...") is asked of the network query, and
// never opened locally.
bool QueryVolumeFigures(const std::string& strPath, CVolumeFigures& figures);

// The figures of a share's volume, from the network layer; it may block on
// the network, so it runs on worker threads only.
using NetworkVolumeQuery = bool (*)(const std::string& strPath, CVolumeFigures& figures);
// Installs it (null: network paths cannot be queried).
void SetNetworkVolumeQuery(NetworkVolumeQuery pQuery);

// The file-system type number (statfs f_type) of the volume holding a path;
// false for a network path, whose type is not known.
bool QueryFileSystemType(const std::string& strPath, uint64_t& nType);

// True for file-system types that compress file data (btrfs, zfs, squashfs,
// erofs), where a file's space cannot be derived from its size.
bool IsCompressingFileSystem(uint64_t nType);

// True when path is the root of a mount (a mount point, or "/").
bool IsMountRoot(const std::string& strPath);

// For tests: called with the path at the start of every volume figure,
// file-system type and label query (on the thread that queries), so that a
// test can make a volume answer late. Null: none.
using VolumeQueryHook = void (*)(const std::string& strPath);
void SetVolumeQueryHook(VolumeQueryHook pHook);
// Runs the hook, if any; every volume query starts with it.
void RunVolumeQueryHook(const std::string& strPath);
