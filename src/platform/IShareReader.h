#pragma once

#include "platform/IFolderReader.h"

#include <cstdint>

// Reads one folder of a network share. Besides the entries (a folder's
// with its file id on the server, CFolderEntry::nInode), it tells what the
// open folder is, so that a folder that the server reaches again through a
// link it follows can be known for a repeat of a folder above it.
class IShareReader : public IFolderReader {
public:
    struct CIdentity {
        // The file id of the folder's "." entry; 0 when the listing has
        // none.
        uint64_t nInode = 0;
        // A digest of the listing: the names, kinds, sizes and times of its
        // entries, file ids left out; 0 when it is not known.
        uint64_t nDigest = 0;
    };

    // The identity of the open folder; zeros when none is open.
    virtual CIdentity GetIdentity() const = 0;
};
