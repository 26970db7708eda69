#pragma once

#include "engine/CDirInfo.h"

class CMountTable;

// "My Computer": the pseudo-root whose children are the drives, the mounted
// file systems a user thinks of as disks, each a root folder of its own
// with its own allocation unit. Built by the calculation thread (or the
// folder tree dialog, without a thread); owns its drive nodes.
class CMachineDirInfo : public CDirInfo {
public:
    CMachineDirInfo(CDirInfoThread* pThread, const char* pszDisplayName, bool bInclMyself,
                    bool bExclDirEnt, uint32_t nAllocUnit);

    bool IsFolder() override;
    bool IsLocalFolder() const override { return false; }
    DirInfoKind GetKind() override;
    std::string GetLabel() override;
    // Lists the drives of this process's mount table once.
    int Scan() override;
    // The drive scan over a given mount table.
    int ScanDrives(const CMountTable& table);
};
