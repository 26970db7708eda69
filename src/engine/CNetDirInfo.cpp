/*
 * Builds the network part of the folder tree one level at a time. Scan either reads a connectable
 * share through the folder scan or enumerates a container and adopts one child node per record
 * found; it does not scan those children itself. Each child's constructor works out its path and
 * allocation unit from the record and keeps a private copy, from which GetKind and GetLabel later
 * answer. The destructor frees that copy.
 */
#include "engine/CNetDirInfo.h"

#include "engine/CNetworkWaitScope.h"
#include "engine/CShareDirInfo.h"
#include "engine/CTreeLock.h"
#include "engine/FileQueries.h"
#include "platform/CException.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// One enumeration buffer per container, asked for as many records as fit.
constexpr uint32_t kEnumBufferSize = 16384;
constexpr uint32_t kAllRecords = 0xFFFFFFFF;
constexpr uint32_t kMaxRecords = kEnumBufferSize / sizeof(CNetResource);

// Null stays null, so an absent string remains distinct from an empty one. The copy comes from
// new[] and must be freed with delete[].
char* DuplicateString(const char* psz) {
    if (psz == nullptr) {
        return nullptr;
    }
    const size_t nSize = std::strlen(psz) + 1;
    char* pCopy = new char[nSize];
    std::memcpy(pCopy, psz, nSize);
    return pCopy;
}

// Matches the raw ::operator new of the enumeration buffer; the default deleter cannot delete a
// void pointer.
struct CBufferDeleter {
    void operator()(void* p) const { ::operator delete(p); }
};

} // namespace

CNetDirInfo::CNetDirInfo(CDirInfoThread* pThread, const char* pszDisplayName, bool bInclMyself,
                         bool bExclDirEnt, uint32_t nAllocUnit)
    : CDirInfo(pThread, nullptr, pszDisplayName, bInclMyself, bExclDirEnt, nAllocUnit, -1) {}

// PathOf and UnitOf are static because they run before the base class exists. If CopyResource
// throws, this class's destructor does not run, so CopyResource has to clean up after itself.
CNetDirInfo::CNetDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const CNetResource& resource,
                         bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit, int nIndex)
    : CDirInfo(pThread, pParent, PathOf(resource), bInclMyself, bExclDirEnt,
               UnitOf(resource, nAllocUnit), nIndex),
      m_bConnectable((resource.dwUsage & RESOURCEUSAGE_CONNECTABLE) != 0),
      m_pNetResource(CopyResource(resource)) {}

CNetDirInfo::~CNetDirInfo() {
    FreeResource(m_pNetResource);
}

const char* CNetDirInfo::PathOf(const CNetResource& resource) {
    return resource.lpRemoteName != nullptr ? resource.lpRemoteName : resource.lpProvider;
}

uint32_t CNetDirInfo::UnitOf(const CNetResource& resource, uint32_t nAllocUnit) {
    if ((resource.dwUsage & RESOURCEUSAGE_CONNECTABLE) == 0) {
        return nAllocUnit;
    }
    const char* pszPath = PathOf(resource);
    return ResolveAllocUnit(pszPath != nullptr ? pszPath : "", nAllocUnit);
}

// The cleanup on failure relies on strings not reached yet being null, since delete[] ignores
// null.
CNetResource* CNetDirInfo::CopyResource(const CNetResource& resource) {
    auto pCopy = std::make_unique<CNetResource>();
    pCopy->dwScope = resource.dwScope;
    pCopy->dwType = resource.dwType;
    pCopy->dwDisplayType = resource.dwDisplayType;
    pCopy->dwUsage = resource.dwUsage;
    try {
        pCopy->lpLocalName = DuplicateString(resource.lpLocalName);
        pCopy->lpRemoteName = DuplicateString(resource.lpRemoteName);
        pCopy->lpComment = DuplicateString(resource.lpComment);
        pCopy->lpProvider = DuplicateString(resource.lpProvider);
    } catch (...) {
        // The strings duplicated so far; the record goes with pCopy.
        delete[] pCopy->lpLocalName;
        delete[] pCopy->lpRemoteName;
        delete[] pCopy->lpComment;
        // lpProvider is duplicated last, so an exception means it was never set and there is
        // nothing of it to free.
        throw;
    }
    // From here the caller owns the record, and FreeResource is its counterpart.
    return pCopy.release();
}

void CNetDirInfo::FreeResource(CNetResource* pResource) {
    if (pResource == nullptr) {
        return;
    }
    delete[] pResource->lpLocalName;
    delete[] pResource->lpRemoteName;
    delete[] pResource->lpComment;
    delete[] pResource->lpProvider;
    delete pResource;
}

bool CNetDirInfo::IsFolder() {
    return m_bConnectable;
}

DirInfoKind CNetDirInfo::GetKind() {
    CTreeLock lock(m_pThread);
    // Being connectable outranks the display type: a connectable record shown as a server still
    // gives DIK_FOLDER.
    if (m_bConnectable) {
        return DIK_FOLDER;
    }
    if (m_pNetResource == nullptr) {
        return DIK_NETWORK;
    }
    switch (m_pNetResource->dwDisplayType) {
    case RESOURCEDISPLAYTYPE_SERVER:
        return DIK_SERVER;
    case RESOURCEDISPLAYTYPE_SHARE:
    case RESOURCEDISPLAYTYPE_FILE:
    case RESOURCEDISPLAYTYPE_DIRECTORY:
    case RESOURCEDISPLAYTYPE_TREE:
        return DIK_FOLDER;
    case RESOURCEDISPLAYTYPE_GROUP:
    case RESOURCEDISPLAYTYPE_NETWORK:
    case RESOURCEDISPLAYTYPE_ROOT:
        return DIK_NETCONTAINER;
    default:
        // Generic, domain, administrative share, and unknown types.
        return DIK_NETOTHER;
    }
}

std::string CNetDirInfo::GetLabel() {
    CTreeLock lock(m_pThread);
    // A comment alone is not enough: a node whose path fell back to the provider name gets no
    // label.
    if (m_pNetResource == nullptr || m_pNetResource->lpComment == nullptr ||
        m_pNetResource->lpRemoteName == nullptr) {
        return std::string();
    }
    return m_pNetResource->lpComment;
}

std::unique_ptr<CDirInfo> CNetDirInfo::MakeSubFolder(const CFolderEntry& entry, int nIndex) {
    return std::make_unique<CShareDirInfo>(m_pThread, this, entry, m_bInclMyself, m_bExclDirEnt,
                                           m_nAllocUnit, nIndex);
}

int CNetDirInfo::Scan() {
    if (m_bConnectable) {
        // A share is read by the network layer, never as a local path; a
        // record without a remote name has nothing to read.
        if (m_bScanned) {
            return GetChildCount();
        }
        return ScanShareFolder(GetPath(), m_shareIdentity, 0);
    }
    if (!BeginScan()) {
        return GetChildCount();
    }
    INetworkEnumerator& enumerator = GetNetworkEnumerator();
    // A stop of the calculation ends the waits for the network, of the
    // enumeration and of the shares' units.
    CNetworkWaitScope waitScope(m_pThread);
    void* hEnum = enumerator.OpenEnum(RESOURCE_GLOBALNET, RESOURCETYPE_DISK,
                                      RESOURCEUSAGE_CONTAINER, m_pNetResource);
    // Nothing was opened, so there is no handle to close.
    if (hEnum == nullptr) {
        return GetChildCount();
    }
    try {
        std::unique_ptr<void, CBufferDeleter> pBuffer(::operator new(kEnumBufferSize));
        // The index runs on across batches: if the first call delivers 3 records they get 1 to 3,
        // and the next batch starts at 4.
        int nIndex = 1;
        for (;;) {
            // Reset for each call, because the enumerator overwrites it with the number of records
            // delivered.
            uint32_t nCount = kAllRecords;
            // The end of the list and a failure both stop the loop here; children adopted from
            // earlier batches stay.
            if (enumerator.EnumResource(hEnum, nCount, pBuffer.get(), kEnumBufferSize) !=
                NO_ERROR) {
                break;
            }
            // More records than the buffer can hold would be read past its end.
            if (nCount > kMaxRecords) {
                nCount = kMaxRecords;
            }
            const CNetResource* pRecords = static_cast<const CNetResource*>(pBuffer.get());
            for (uint32_t i = 0; i < nCount; ++i) {
                // The child must copy its record now, as the next EnumResource call reuses the
                // same buffer.
                AdoptChild(std::make_unique<CNetDirInfo>(m_pThread, this, pRecords[i],
                                                         m_bInclMyself, m_bExclDirEnt, m_nAllocUnit,
                                                         nIndex));
                ++nIndex;
            }
        }
    } catch (const CException&) {
        // Memory exhausted: the resources found so far stay.
    } catch (const std::bad_alloc&) {
    }
    // Reached after a normal end and after either caught exception, so the handle is closed in
    // these cases too.
    enumerator.CloseEnum(hEnum);
    // Taken only now, after the last enumerator call, and held for both the trim and the count.
    CTreeLock lock(m_pThread);
    m_children.FreeExtra();
    return m_children.GetSize();
}
