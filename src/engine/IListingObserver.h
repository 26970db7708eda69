#pragma once

#include <cstdint>

class CDirInfo;
struct CFolderEntry;

// Follows a calculation's walk folder by folder, for an output that lists
// every entry (the files are not kept in the tree). The calls come on the
// calculation's worker, in the walk's depth-first order: OnEntry for every
// entry of a folder's listing but "." and "..", OnListed at the end of
// that listing, OnEntered once the folder was scanned (so whether it was
// read in full is known), its sub-folders in turn, then OnLeft. A
// calculation with an observer lists every folder on its worker alone.
class IListingObserver {
public:
    virtual ~IListingObserver() = default;
    // entry is valid during the call only.
    virtual void OnEntry(CDirInfo& folder, const CFolderEntry& entry) = 0;
    // nFolderAllocated: the folder's own blocks in bytes (0 when unknown).
    virtual void OnListed(CDirInfo& folder, uint64_t nFolderAllocated) = 0;
    virtual void OnEntered(CDirInfo& folder) = 0;
    virtual void OnLeft(CDirInfo& folder) = 0;
};
