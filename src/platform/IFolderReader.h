#pragma once

#include "platform/CFolderEntry.h"

#include <cstdint>
#include <string>

// Reads one folder's entries, opened by its path. The local listing
// implements it, and so can a network layer for the folders of a share.
class IFolderReader {
public:
    virtual ~IFolderReader() = default;
    // Opens the folder (ending whatever was open); false when it cannot be
    // listed.
    virtual bool OpenPath(const std::string& strPath) = 0;
    // The next entry; false at the end of the listing or when reading fails.
    virtual bool Next(CFolderEntry& entry) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Whether something of the folder could not be read: the listing failed
    // part-way, or entries were counted from the listing alone because they
    // could not be examined.
    virtual bool IsIncomplete() const = 0;
    // What the file system reports as used by the open folder itself (its
    // blocks of 512 bytes); 0 when nothing is open or the reader cannot
    // tell.
    virtual uint64_t QueryFolderAllocated() { return 0; }
};
