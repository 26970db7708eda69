#pragma once

#include <cstdint>
#include <string_view>

// One entry of a folder listing, as CFolderListing::Next reports it.
struct CFolderEntry {
    // The entry's name, byte for byte; valid until the next call of Next.
    std::string_view strName;
    // A folder (never a symbolic link to one). "." and ".." are folders too.
    bool bFolder = false;
    // A folder that is the root of another mount: listed, never entered.
    bool bMountPoint = false;
    // Size in bytes of a non-folder entry (a link's own size for a link).
    uint64_t nSize = 0;
    // A symbolic link (never followed by the listing), reported as a file.
    bool bLink = false;
    // The directory entries the name takes, when the reader counted them
    // already; 0 when it did not.
    uint32_t nDirEntries = 0;
    // What the file system reports as used by a non-folder entry (its
    // blocks of 512 bytes), when the reader knows it (bAllocatedKnown).
    uint64_t nAllocated = 0;
    bool bAllocatedKnown = false;
    // The names a non-folder entry has (1 when the reader does not know),
    // and the device and inode that tell one file from another: the local
    // listing's, or the file id a share's listing gives (0 where unknown).
    uint32_t nLinks = 1;
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
};
