#pragma once

#include "engine/CDirInfo.h"
#include "platform/NetworkEnumerator.h"

#include <cstdint>
#include <memory>
#include <string>

// A node of the network part of the folder tree: either the "Network
// Computers" pseudo-root, which has no record and enumerates the top of the
// network, or one network resource (a domain, a server, a share) found by
// its parent's enumeration. A connectable disk share is a folder: it is
// scanned by path like any folder root; every other resource lists the
// resources it contains and has no files of its own.
//
// Ownership: the node owns a private copy of its resource record, the four
// strings duplicated, so that the copy outlives the enumeration buffer it
// came from; the children are owned as in CDirInfo.
//
// Thread: GetKind and GetLabel take the tree lock while they read the
// record; the scan takes it only around each update of the node, never while
// it calls the network enumerator.
class CNetDirInfo : public CDirInfo {
public:
    // The "Network Computers" pseudo-root: no parent, index -1, no record.
    CNetDirInfo(CDirInfoThread* pThread, const char* pszDisplayName, bool bInclMyself,
                bool bExclDirEnt, uint32_t nAllocUnit);
    // A resource found by pParent's enumeration; the record is copied.
    CNetDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const CNetResource& resource,
                bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit, int nIndex);
    // Frees the record copy: its strings, then the record.
    ~CNetDirInfo() override;

    bool IsFolder() override;
    bool IsLocalFolder() const override { return false; }
    DirInfoKind GetKind() override;
    std::string GetLabel() override;
    // A share: the folder scan. Otherwise enumerates the contained resources
    // once; a container that cannot be opened or read shows no children.
    int Scan() override;
    const IShareReader::CIdentity* GetShareIdentity() const override {
        return m_bConnectable ? &m_shareIdentity : nullptr;
    }

protected:
    // A share's sub-folders are folders of the share.
    std::unique_ptr<CDirInfo> MakeSubFolder(const CFolderEntry& entry, int nIndex) override;

    bool m_bConnectable = false;
    CNetResource* m_pNetResource = nullptr;
    // A share's identity, as its listing told it.
    IShareReader::CIdentity m_shareIdentity;

private:
    // The node's path: the remote name, else the provider name, else null.
    static const char* PathOf(const CNetResource& resource);
    // The unit a resource node stores: a share resolves the cluster unit.
    static uint32_t UnitOf(const CNetResource& resource, uint32_t nAllocUnit);
    // A copy of the record with each non-null string duplicated.
    static CNetResource* CopyResource(const CNetResource& resource);
    static void FreeResource(CNetResource* pResource);
};
