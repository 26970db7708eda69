#pragma once

#include "CFolderListing.h"

#include <cstdint>
#include <string>
#include <vector>

class CDirInfo;

// The depth-first total-up of a sub-tree, run with an explicit stack so
// that no depth of folders can overflow the thread's stack.
//
// Each folder is listed through one reused CFolderListing, opened relative
// to its parent's descriptor, so paths of any length work without resolving
// them per folder. The descriptors of the folders on the current path are
// kept while their children are visited, at most kMaxHeldFds of them; a
// folder whose descriptor was given up is reached again through ".." of the
// child just finished (checked against its inode) or, failing that, by its
// path.
//
// The mount table is read once: only folders with a mount point somewhere
// below them have their sub-folders queried one by one to find it; all
// others take the sub-folders' type from the listing.
class CTotalUpWalk {
public:
    CTotalUpWalk() = default;
    CTotalUpWalk(const CTotalUpWalk&) = delete;
    CTotalUpWalk& operator=(const CTotalUpWalk&) = delete;
    ~CTotalUpWalk();

    // The total-up of pNode at depth nDepth; false when a stop was requested.
    bool Run(CDirInfo* pNode, int nDepth);

private:
    struct Frame {
        CDirInfo* pNode = nullptr;
        int nDepth = 0;
        int nCount = 0; // children found by the scan
        int i = 0;      // next child to visit
        bool bResult = true;
        int fd = -1; // the folder's descriptor, or -1
        uint64_t nDevice = 0;
        uint64_t nInode = 0;
        // Set when a mount point may lie below: then strRealPath holds the
        // folder's path with links resolved, as the mount table has it.
        bool bMountsBelow = false;
        std::string strRealPath;
    };

    static constexpr int kMaxHeldFds = 48;

    // Starts the total-up of pNode: the stop check, the scan and the first
    // shares. False when it stopped before the scan (nothing is pushed).
    bool Enter(CDirInfo* pNode, int nDepth, const Frame* pParent);
    // Ends the top frame and hands its result to the frame below.
    void Leave();
    // Whether any mount point of the table lies strictly below strRealPath.
    bool HasMountsBelow(const std::string& strRealPath) const;
    void FindMounts(Frame& frame, const Frame* pParent);
    void HoldFd(Frame& frame, int fd);
    void ReacquireParentFd(Frame& parent, const Frame& child);
    void CloseFd(Frame& frame);

    CFolderListing m_listing;
    std::vector<Frame> m_frames;
    std::vector<std::string> m_mountPoints;
    int m_nHeldFds = 0;
    size_t m_nOldestHeld = 0;
};
