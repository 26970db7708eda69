#pragma once

#include "engine/CDirInfo.h"

#include <cstdint>
#include <memory>
#include <string>

// A folder of a network share ("//server/share/dir"), or the share or
// share folder a calculation starts from. It is listed by the share reader
// of the network layer and never opened as a local path, so the walk keeps
// no descriptor of it and its pool never lists it; its sub-folders are
// folders of the share too.
//
// A start folder is built without any network call, so that the
// user-interface thread can build it: nothing checks that it exists, and an
// allocation unit of ALLOC_UNIT_CLUSTER is resolved by its scan, on the
// worker. A share that cannot be read gives zero figures and counts as an
// unread folder, and so does a folder that the server reaches again
// through a link (a repeat of a folder above it), which is not entered.
class CShareDirInfo : public CDirInfo {
public:
    // The start folder "//server/share[/dir]".
    CShareDirInfo(CDirInfoThread* pThread, const std::string& strPath, bool bInclMyself,
                  bool bExclDirEnt, uint32_t nAllocUnit);
    // A sub-folder found by pParent's scan.
    CShareDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const CFolderEntry& entry,
                  bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit, int nIndex);

    bool IsLocalFolder() const override { return false; }
    DirInfoKind GetKind() override { return DIK_FOLDER; }
    std::string GetLabel() override { return std::string(); }
    int Scan() override;
    const IShareReader::CIdentity* GetShareIdentity() const override { return &m_identity; }

protected:
    std::unique_ptr<CDirInfo> MakeSubFolder(const CFolderEntry& entry, int nIndex) override;

private:
    // The folder's file id in its parent's listing; 0 for a start folder.
    uint64_t m_nEntryInode = 0;
    IShareReader::CIdentity m_identity;
    // The start folder's unit waits for the scan to be resolved.
    bool m_bUnitPending = false;
};
