#pragma once

#include "engine/CDirInfoThread.h"
#include "engine/CScanInfo.h"

class CDirInfo;
struct CSavedVolume;

// A calculation read back from a file: it owns the tree (m_pRoot, of
// CSavedDirInfo nodes and own-files entries) and behaves as a calculation
// that has ended. It was never started: HasEnded holds from the start, and
// StopAndWait returns at once. Up, Down, the sort and the option changes
// work on it as on a finished calculation; its unread folders are those the
// file marks.
//
// The window shows it as a finished calculation, with the figures of the
// info and of the saved volumes in place of the live queries: the
// specified unit from m_info, the status panel's disk figures from
// FindVolume of the current folder.
class CSavedScan : public CDirInfoThread {
public:
    CSavedScan();

    // The saved figures of the volume that pNode (a node of a saved tree)
    // lies on, as far as the tree knows (GetVolumeNode); null when the file
    // kept none.
    static const CSavedVolume* FindVolume(CDirInfo* pNode);

    CScanInfo m_info;
};
