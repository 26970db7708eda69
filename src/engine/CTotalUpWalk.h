#pragma once

#include "CFolderListing.h"

#include <cstdint>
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
// child just finished (checked against its device and inode) or, failing
// that, by its path.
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
        CDirInfo* pNode;
        int nDepth;
        int nCount; // children found by the scan
        int i;      // next child to visit
        bool bResult;
        int fd; // the folder's descriptor, or -1
        uint64_t nDevice;
        uint64_t nInode;
    };

    static constexpr int kMaxHeldFds = 48;

    // Starts the total-up of pNode: the stop check, the scan and the first
    // shares. False when it stopped before the scan (nothing is pushed).
    bool Enter(CDirInfo* pNode, int nDepth, int nParentFd);
    // Ends the top frame and hands its result to the frame below.
    bool Leave();
    void HoldFd(Frame& frame, int fd);
    void ReacquireParentFd(Frame& parent, const Frame& child);
    void CloseFd(Frame& frame);

    CFolderListing m_listing;
    std::vector<Frame> m_frames;
    int m_nHeldFds = 0;
    size_t m_nOldestHeld = 0;
};
