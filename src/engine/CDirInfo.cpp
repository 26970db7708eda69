/*
 * Holds a tree of folders with the sizes, allocated sizes, file and folder counts and shares of
 * each. A scan turns one folder's listing into figures and child nodes; TotalUp then hands the
 * tree to a walk that sums it, and ComputeShares sets each child's part of its parent. Own figures
 * cover a folder's direct entries, totals also its sub-tree. Later calls change options, sort, or
 * cut and swap sub-trees, correcting the ancestors in place. CTreeLock on the common m_pThread
 * guards the nodes; methods holding it call others that take it again, so it has to nest.
 */
#include "engine/CDirInfo.h"

#include "engine/AsciiCase.h"
#include "engine/CDirInfoThread.h"
#include "engine/CHardLinkSet.h"
#include "engine/CLinkedFile.h"
#include "engine/CListedTotals.h"
#include "engine/CNetworkWaitScope.h"
#include "engine/CSubTreeTotals.h"
#include "engine/CTotalUpWalk.h"
#include "engine/CTreeLock.h"
#include "engine/DirEntry.h"
#include "engine/FileQueries.h"
#include "engine/IListingObserver.h"
#include "platform/CFolderEntry.h"
#include "platform/CFolderListing.h"
#include "platform/CNotSupportedException.h"
#include "platform/DriveInfo.h"
#include "platform/PathOpen.h"
#include "platform/ShareReader.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Bound for both operands of the share division in ComputeShares, which go through uint32_t.
constexpr uint64_t kMax32 = 0xFFFFFFFF;

// Figures saturate instead of wrapping: a sum that would pass the largest
// value stays there, which is never less than the truth.
template <typename T> T SumSaturating(T a, T b) {
    // The test subtracts from the maximum because a + b could itself wrap. For 32 bits, a =
    // 4294967290 leaves room for 5, so b = 10 gives 4294967295.
    return b > std::numeric_limits<T>::max() - a ? std::numeric_limits<T>::max() : a + b;
}

// Both arguments deduce T, so the added value must have exactly the type of the sum; that is why
// callers write 1u for the 32-bit counters.
template <typename T> void AddSaturating(T& nSum, T n) {
    nSum = SumSaturating(nSum, n);
}

// Whether a folder can be opened for listing.
bool CanList(const std::string& strPath) {
    // O_DIRECTORY makes the open fail for anything but a folder, and O_CLOEXEC keeps the
    // descriptor from a program started meanwhile.
    const int fd = OpenPath(strPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

// Makes a starting folder, which stores its whole path. A folder that is missing or can't be
// opened throws before the node is complete, so the destructor doesn't run for it. The allocation
// unit is resolved once here and handed down to the sub-folders unchanged.
CDirInfo::CDirInfo(CDirInfoThread* pThread, const std::string& strPath, bool bInclMyself,
                   bool bExclDirEnt, uint32_t nAllocUnit)
    : m_bExclDirEnt(bExclDirEnt), m_bInclMyself(bInclMyself), m_pThread(pThread) {
    if (!FolderExists(strPath) || !CanList(strPath)) {
        throw CNotSupportedException();
    }
    m_nAllocUnit = ResolveAllocUnit(strPath, nAllocUnit);
    m_strPath = CCompactString(strPath);
}

// Makes a sub-folder from a listing entry. Only the name is stored, to keep nodes small, so the
// parent pointer is needed to rebuild the path.
CDirInfo::CDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const CFolderEntry& entry,
                   bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit, int nIndex)
    : m_strPath(entry.strName), m_nIndex(nIndex), m_nAllocUnit(nAllocUnit),
      m_bExclDirEnt(bExclDirEnt), m_bInclMyself(bInclMyself), m_bNameOnly(true),
      m_bMountPoint(entry.bMountPoint), m_pParent(pParent), m_pThread(pThread) {}

// Makes a node with a whole path of its own below a parent; a null pszPath becomes the empty path.
CDirInfo::CDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const char* pszPath,
                   bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit, int nIndex)
    : m_strPath(pszPath != nullptr ? std::string_view(pszPath) : std::string_view()),
      m_nIndex(nIndex), m_nAllocUnit(nAllocUnit), m_bExclDirEnt(bExclDirEnt),
      m_bInclMyself(bInclMyself), m_pParent(pParent), m_pThread(pThread) {}

// Makes the own-files entry of pFolder: its totals are the folder's own figures, not the folder's
// totals. It stores no path and takes its parent's. Index 0 puts it before the listed sub-folders,
// which are numbered from 1.
CDirInfo::CDirInfo(CDirInfo* pFolder)
    : m_nOwnSize(pFolder->m_nOwnSize), m_nOwnAlloc(pFolder->m_nOwnAlloc),
      m_nTotalSize(pFolder->m_nOwnSize), m_nTotalAlloc(pFolder->m_nOwnAlloc),
      m_nOwnFiles(pFolder->m_nOwnFiles), m_nTotalFiles(pFolder->m_nOwnFiles),
      m_nOwnFolders(pFolder->m_nOwnFolders), m_nTotalFolders(pFolder->m_nOwnFolders),
      m_nOwnDirSize(pFolder->m_nOwnDirSize), m_nTotalDirSize(pFolder->m_nOwnDirSize), m_nIndex(0),
      m_nAllocUnit(pFolder->m_nAllocUnit), m_bExclDirEnt(pFolder->m_bExclDirEnt),
      m_bInclMyself(pFolder->m_bInclMyself), m_bSelf(true), m_bScanned(pFolder->m_bScanned),
      m_bNoVolInfo(pFolder->m_bNoVolInfo), m_pParent(pFolder), m_pThread(pFolder->m_pThread) {}

CDirInfo::~CDirInfo() {
    CTreeLock lock(m_pThread);
    // The sub-tree is taken apart without recursion and without allocating,
    // since it may go after memory ran out: down the last children to a
    // node without any, each one's parent set on the way to the node that
    // holds it, then back up, deleting that node.
    CDirInfo* pNode = this;
    // The delete below runs this destructor on a node that has no children left, where the loop
    // ends at once, so calls nest one level deep however deep the tree is.
    while (pNode != this || m_children.GetSize() > 0) {
        const int nLast = pNode->m_children.GetSize() - 1;
        if (nLast >= 0) {
            auto* pChild = static_cast<CDirInfo*>(pNode->m_children.GetAt(nLast));
            if (pChild == nullptr) {
                pNode->m_children.RemoveAt(nLast);
                continue;
            }
            pChild->m_pParent = pNode;
            pNode = pChild;
            continue;
        }
        CDirInfo* pParent = pNode->m_pParent;
        // The node is the last child of its parent, since the way down took the last one. It
        // leaves the array before the delete, so the parent never holds a dangling pointer.
        pParent->m_children.RemoveAt(pParent->m_children.GetSize() - 1);
        delete pNode;
        pNode = pParent;
    }
}

bool CDirInfo::IsFolder() {
    return true;
}

// Only a node that may be the top of a volume needs the mount table. Own-files entries and plain
// sub-folders are answered from their flags, and the lock is released before the queries start.
DirInfoKind CDirInfo::GetKind() {
    {
        CTreeLock lock(m_pThread);
        if (m_bSelf || (m_bNameOnly && !m_bMountPoint)) {
            return DIK_FOLDER;
        }
    }
    // The mount table holds real paths: a root reached through a link is
    // looked up where the link leads.
    const std::string strPath = ResolveMountPath(GetPath());
    if (!IsRootPath(strPath)) {
        return DIK_FOLDER;
    }
    switch (GetDriveType(strPath)) {
    case DRIVE_REMOVABLE:
        return DIK_REMOVABLE;
    case DRIVE_FIXED:
        return DIK_FIXED;
    case DRIVE_REMOTE:
        return DIK_REMOTE;
    case DRIVE_CDROM:
        return DIK_CDROM;
    case DRIVE_RAMDISK:
        return DIK_RAMDISK;
    default:
        return DIK_UNKNOWN;
    }
}

// Gives the label of a volume's root, or the source for a network mount; other folders get an
// empty string. Only a failure is remembered, in m_bNoVolInfo; a label that was found is queried
// again at the next call.
std::string CDirInfo::GetLabel() {
    const std::string strPath = ResolveMountPath(GetPath());
    if (!IsRootPath(strPath)) {
        return std::string();
    }
    {
        CTreeLock lock(m_pThread);
        if (m_bNoVolInfo) {
            return std::string();
        }
    }
    // The queries run without the lock: no file-system work ever holds up
    // the thread that writes the tree.
    CMountTable table = CMountTable::Read();
    const CMountTable::CEntry* pEntry = table.FindByMountPoint(strPath);
    std::string strLabel;
    bool bOk = false;
    if (pEntry != nullptr) {
        if (GetDriveTypeOf(*pEntry) == DRIVE_REMOTE) {
            strLabel = pEntry->strSource;
            bOk = true;
        } else {
            bOk = GetVolumeLabel(*pEntry, strLabel);
        }
    }
    if (!bOk) {
        CTreeLock lock(m_pThread);
        m_bNoVolInfo = true;
        return std::string();
    }
    return strLabel;
}

// A mount point met below the start is not opened: ScanFolder gets a closed reader and the node
// stays without sub-folders or files of its own. A folder already scanned isn't opened either, as
// its listing would go unused.
int CDirInfo::Scan() {
    CFolderListing listing;
    if (!m_bScanned && !m_bMountPoint) {
        listing.OpenPath(GetPath());
    }
    return ScanFolder(listing);
}

void CDirInfo::ClearFigures() {
    m_nOwnSize = m_nOwnAlloc = m_nTotalSize = m_nTotalAlloc = 0;
    m_nOwnFiles = m_nTotalFiles = m_nOwnFolders = m_nTotalFolders = 0;
    m_nOwnDirSize = m_nTotalDirSize = 0;
}

// Rounds a size up to whole units, with 0 meaning no rounding. 5000 bytes in units of 4096 are one
// full unit and a remainder, so 2 units or 8192 bytes. Quotient and remainder are used because
// adding nUnit - 1 first could overflow; the product saturates.
uint64_t CDirInfo::AllocatedSize(uint64_t nSize, uint32_t nUnit) {
    if (nUnit == 0) {
        return nSize;
    }
    const uint64_t nUnits = nSize / nUnit + (nSize % nUnit != 0 ? 1 : 0);
    return nUnits > std::numeric_limits<uint64_t>::max() / nUnit
               ? std::numeric_limits<uint64_t>::max()
               : nUnits * nUnit;
}

// In block mode the space the file system reports counts, and the plain size stands in where it is
// not known. Otherwise the size is rounded to the unit.
uint64_t CDirInfo::AllocatedSize(const CFolderEntry& entry, uint32_t nUnit) {
    if (nUnit == ALLOC_UNIT_BLOCKS) {
        return entry.bAllocatedKnown ? entry.nAllocated : entry.nSize;
    }
    return AllocatedSize(entry.nSize, nUnit);
}

// Turns the request for the volume's cluster size into a number. A compressed volume gives 0, so
// that AllocatedSize takes sizes unrounded; other values pass through, ALLOC_UNIT_BLOCKS included.
uint32_t CDirInfo::ResolveAllocUnit(const std::string& strPath, uint32_t nAllocUnit) {
    if (nAllocUnit != ALLOC_UNIT_CLUSTER) {
        return nAllocUnit;
    }
    return IsCompressedVolume(strPath) ? 0 : GetClusterSize(strPath);
}

// Lets a folder be counted once: a second call returns false and leaves the figures alone. The
// flag is set before any entry is read.
bool CDirInfo::BeginScan() {
    if (m_bScanned) {
        return false;
    }
    {
        CTreeLock lock(m_pThread);
        m_bScanned = true;
    }
    {
        CTreeLock lock(m_pThread);
        ClearFigures();
    }
    return true;
}

// Reads the listing and adds each entry to the node. pFiles, when given, supplies finished file
// figures and entry counts, and the reader then brings the sub-folders. linked holds files whose
// counting depends on the hard-link set. The lock is held for each entry's change, not while the
// reader waits for the next one.
int CDirInfo::ScanFolder(IFolderReader& reader, const CListedTotals* pFiles,
                         std::span<const CLinkedFile> linked) {
    if (!BeginScan()) {
        return GetChildCount();
    }
    // With hard links once, a file with several names counts at the first
    // of them the walk meets; the walk's order does not depend on the
    // threads that list the folders.
    CHardLinkSet* pLinks = m_pThread != nullptr ? m_pThread->GetHardLinks() : nullptr;
    IListingObserver* pObserver = m_pThread != nullptr ? m_pThread->GetListingObserver() : nullptr;
    uint32_t nEntries = 0;
    // Sub-folders are numbered from 1 in listing order; 0 belongs to the own-files entry.
    int nIndex = 1;
    CFolderEntry entry;
    if (pFiles != nullptr) {
        CTreeLock lock(m_pThread);
        m_nOwnSize = m_nTotalSize = pFiles->nSize;
        m_nOwnAlloc = m_nTotalAlloc = pFiles->nAlloc;
        m_nOwnFiles = m_nTotalFiles = pFiles->nFiles;
        if (CountsEntrySpace()) {
            m_nOwnDirSize = m_nTotalDirSize = GetDirEntrySpace(pFiles->nDirEntries);
        }
    }
    // Recomputes the space from the running entry count each time, so the figure is right at any
    // point of the scan. It must run under the lock. With pFiles the count came finished, and
    // counting here would replace it with a partial one.
    auto accountEntry = [&] {
        if (CountsEntrySpace() && pFiles == nullptr) {
            AddSaturating(nEntries, entry.nDirEntries != 0 ? entry.nDirEntries
                                                           : GetListedDirEntryCount(entry.strName));
            m_nOwnDirSize = m_nTotalDirSize = GetDirEntrySpace(nEntries);
        }
    };
    while (reader.IsOpen() && reader.Next(entry)) {
        // The dot entries take room in the folder and so count for the entry space, but they
        // become no children and the observer doesn't see them.
        const bool bDots = entry.bFolder && (entry.strName == "." || entry.strName == "..");
        if (pObserver != nullptr && !bDots) {
            pObserver->OnEntry(*this, entry);
        }
        if (bDots) {
            CTreeLock lock(m_pThread);
            accountEntry();
        } else if (entry.bFolder) {
            auto pChild = MakeSubFolder(entry, nIndex);
            CTreeLock lock(m_pThread);
            AdoptChild(std::move(pChild));
            accountEntry();
            ++nIndex;
        } else {
            // The tests run in this order so that only files with several names enter the set. Add
            // returning false means another name was counted already; this name then adds no size
            // but still its directory entry.
            const bool bCounted =
                entry.nLinks <= 1 || pLinks == nullptr || pLinks->Add(entry.nDevice, entry.nInode);
            const uint64_t nAlloc = AllocatedSize(entry, m_nAllocUnit);
            CTreeLock lock(m_pThread);
            if (bCounted) {
                AddFile(entry.nSize, nAlloc);
            }
            accountEntry();
        }
    }
    for (const CLinkedFile& file : linked) {
        if (pLinks == nullptr || pLinks->Add(file.nDevice, file.nInode)) {
            CTreeLock lock(m_pThread);
            AddFile(file.nSize, file.nAlloc);
        }
    }
    // In block mode the folder's own blocks are its entry space, so this sets the figure as a
    // whole instead of deriving it from the entry count.
    if (m_nAllocUnit == ALLOC_UNIT_BLOCKS) {
        const uint64_t nOwnBlocks =
            pFiles != nullptr ? pFiles->nFolderAlloc : reader.QueryFolderAllocated();
        CTreeLock lock(m_pThread);
        m_nOwnDirSize = m_nTotalDirSize = nOwnBlocks;
    }
    if (pObserver != nullptr) {
        pObserver->OnListed(*this, reader.IsOpen() ? reader.QueryFolderAllocated() : 0);
    }
    // This has to follow all counting, because the own-files entry copies the own figures as they
    // stand at this moment.
    if (m_bInclMyself) {
        InsertSelfEntry();
    } else {
        CTreeLock lock(m_pThread);
        m_children.FreeExtra();
    }
    return GetChildCount();
}

// Scans a folder on a network share and fills identity for the caller. A folder that repeats one
// above it is closed before the scan, so it becomes an empty node and the descent ends there
// instead of going round in a loop. Failed, repeated and incomplete listings are marked unread,
// unless the scan was told to stop, when a short listing says nothing about the folder.
int CDirInfo::ScanShareFolder(const std::string& strPath, IShareReader::CIdentity& identity,
                              uint64_t nEntryInode) {
    CNetworkWaitScope waitScope(m_pThread);
    std::unique_ptr<IShareReader> pReader = CreateShareReader();
    const bool bOpened = IsNetworkPath(strPath) && pReader->OpenPath(strPath);
    identity = pReader->GetIdentity();
    const bool bRepeat = bOpened && RepeatsAFolderAbove(identity, nEntryInode);
    if (bRepeat) {
        pReader->Close();
    }
    const int nCount = ScanFolder(*pReader);
    if (m_pThread != nullptr && m_pThread->ShouldContinue() &&
        (!bOpened || bRepeat || pReader->IsIncomplete())) {
        MarkUnread();
    }
    return nCount;
}

// Walks up the parents and stops at the first one without a share identity, where the comparison
// has nothing more to go by. A digest of 0 never matches.
bool CDirInfo::RepeatsAFolderAbove(const IShareReader::CIdentity& identity,
                                   uint64_t nEntryInode) const {
    // Where the folder's "." entry has the id its parent's listing gave it,
    // the ids are the server's (SMB2/3): the same id is the same folder.
    // Otherwise they are made up from the paths (SMB1), and the same listing
    // (names, kinds, sizes, times) stands for the same folder.
    const bool bServerIds = identity.nInode != 0 && identity.nInode == nEntryInode;
    for (const CDirInfo* pAbove = m_pParent; pAbove != nullptr; pAbove = pAbove->m_pParent) {
        const IShareReader::CIdentity* pIdentity = pAbove->GetShareIdentity();
        if (pIdentity == nullptr) {
            return false;
        }
        if (bServerIds ? pIdentity->nInode == identity.nInode
                       : identity.nDigest != 0 && pIdentity->nDigest == identity.nDigest) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<CDirInfo> CDirInfo::MakeSubFolder(const CFolderEntry& entry, int nIndex) {
    return std::make_unique<CDirInfo>(m_pThread, this, entry, m_bInclMyself, m_bExclDirEnt,
                                      m_nAllocUnit, nIndex);
}

// Add comes before release, so if Add throws, pChild still owns the node and frees it. The totals
// of the child aren't added here; that is left to the summing.
void CDirInfo::AdoptChild(std::unique_ptr<CDirInfo> pChild) {
    CTreeLock lock(m_pThread);
    m_children.Add(pChild.get());
    // The array holds it now; the node deletes it with its children.
    static_cast<void>(pChild.release());
    AddSaturating(m_nOwnFolders, 1u);
    AddSaturating(m_nTotalFolders, 1u);
}

// Puts the own-files entry at the front of the children. Adding it moves the others up by one, so
// a loop over this node's children must be finished first.
void CDirInfo::InsertSelfEntry() {
    // The entry copies flags that the user-interface thread may write (the
    // failed label query), so it is made under the lock.
    CTreeLock lock(m_pThread);
    auto pSelf = std::make_unique<CDirInfo>(this);
    m_children.InsertAt(0, pSelf.get());
    static_cast<void>(pSelf.release());
    m_children.FreeExtra();
}

// Rounds the bytes of nEntries up to whole units: with a unit of 4096, 5000 bytes give 8192. The
// unit is a divisor and must not be 0; callers ask CountsEntrySpace first.
uint64_t CDirInfo::GetDirEntrySpace(uint32_t nEntries) const {
    return (DIR_ENTRY_BYTES * nEntries + m_nAllocUnit - 1) / m_nAllocUnit * m_nAllocUnit;
}

// Needs the lock held. Goes up to the nearest node with a whole path, measuring on the way, then
// writes the names backwards into one buffer. For "bc" in "a" in "/home" the length is 5 + 3 + 2 =
// 10: "bc" goes to 8, its slash to 7, "a" to 6 and its slash to 5.
std::string CDirInfo::PathUnlocked() const {
    if (m_bSelf) {
        return m_pParent->PathUnlocked();
    }
    const CDirInfo* pBase = this;
    size_t nLength = 0;
    while (pBase->m_bNameOnly) {
        nLength += pBase->m_strPath.View().size() + 1;
        pBase = pBase->m_pParent;
    }
    std::string strPath(pBase->m_strPath.View());
    if (pBase == this) {
        return strPath;
    }
    // A base of "/" brings its own slash, so it is left out of the base length and written again
    // with the first name: "/a", not "//a".
    const bool bUnderSlash = strPath == "/";
    const size_t nBase = strPath.size() - (bUnderSlash ? 1 : 0);
    strPath.resize(nBase + nLength);
    // Fill the names in from the end, walking up from this node.
    size_t nEnd = strPath.size();
    for (const CDirInfo* p = this; p != pBase; p = p->m_pParent) {
        std::string_view strName = p->m_strPath.View();
        nEnd -= strName.size();
        strPath.replace(nEnd, strName.size(), strName);
        strPath[--nEnd] = '/';
    }
    return strPath;
}

std::string CDirInfo::GetPath() {
    CTreeLock lock(m_pThread);
    return PathUnlocked();
}

// A sub-folder has its name at hand; a node with a whole path is cut at the last slash, so
// "//server/share" gives "share". Paths starting with "//" skip the root test, which would
// otherwise keep them whole.
std::string CDirInfo::GetName() {
    std::string strPath;
    {
        CTreeLock lock(m_pThread);
        if (m_bSelf) {
            return ".";
        }
        strPath = m_strPath.View();
        if (m_bNameOnly) {
            return strPath;
        }
    }
    // The whole path names a mount point ("/", "/home") and a pseudo-root;
    // a network server or share is named by its last component.
    int nSlash = FindLastCharDBCS(strPath, '/');
    if (nSlash < 0 || (!strPath.starts_with("//") && IsRootPath(strPath))) {
        return strPath;
    }
    return strPath.substr(nSlash + 1);
}

// The figure that shares are computed from. Entry space belongs to the allocated size alone, and
// only while it isn't excluded. The caller holds the lock.
uint64_t CDirInfo::ShareFigure(bool bAlloc) const {
    if (!bAlloc) {
        return m_nTotalSize;
    }
    return m_bExclDirEnt ? m_nTotalAlloc : SumSaturating(m_nTotalAlloc, m_nTotalDirSize);
}

uint64_t CDirInfo::OwnPart(bool bAlloc) const {
    if (!bAlloc) {
        return m_nOwnSize;
    }
    return m_bExclDirEnt ? m_nOwnAlloc : SumSaturating(m_nOwnAlloc, m_nOwnDirSize);
}

uint64_t CDirInfo::GetTotalSize(bool bAlloc) {
    CTreeLock lock(m_pThread);
    return ShareFigure(bAlloc);
}

// What the children listed under this node add up to. Without an own-files entry the folder's
// direct files have no line there, so a total of 100 with 30 of its own gives 70.
uint64_t CDirInfo::GetCountedSize(bool bAlloc) {
    CTreeLock lock(m_pThread);
    return ShareFigure(bAlloc) - (m_bInclMyself ? 0 : OwnPart(bAlloc));
}

double CDirInfo::GetShare(bool bAlloc) {
    CTreeLock lock(m_pThread);
    return bAlloc ? m_dAllocShare : m_dSizeShare;
}

uint32_t CDirInfo::GetTotalFiles() {
    CTreeLock lock(m_pThread);
    return m_nTotalFiles;
}

uint32_t CDirInfo::GetCountedFiles() {
    CTreeLock lock(m_pThread);
    return m_nTotalFiles - (m_bInclMyself ? 0 : m_nOwnFiles);
}

uint32_t CDirInfo::GetTotalFolders() {
    CTreeLock lock(m_pThread);
    return m_nTotalFolders;
}

uint32_t CDirInfo::GetCountedFolders() {
    CTreeLock lock(m_pThread);
    return m_nTotalFolders - (m_bInclMyself ? 0 : m_nOwnFolders);
}

bool CDirInfo::IsMountPoint() {
    CTreeLock lock(m_pThread);
    return m_bMountPoint;
}

bool CDirInfo::IsUnread() {
    CTreeLock lock(m_pThread);
    return m_bUnread;
}

// The thread object is told after the tree lock is released.
void CDirInfo::MarkUnread() {
    {
        CTreeLock lock(m_pThread);
        m_bUnread = true;
    }
    if (m_pThread != nullptr) {
        m_pThread->AddUnreadFolder();
    }
}

uint64_t CDirInfo::GetTotalDirSize() {
    CTreeLock lock(m_pThread);
    return m_nTotalDirSize;
}

// Climbs to the nearest mount point or node with a whole path, or to the top of the tree. An
// own-files entry is passed over first, as it belongs to its folder.
CDirInfo* CDirInfo::GetVolumeNode() {
    CTreeLock lock(m_pThread);
    CDirInfo* pNode = this;
    while (pNode->m_pParent != nullptr &&
           (pNode->m_bSelf || (pNode->m_bNameOnly && !pNode->m_bMountPoint))) {
        pNode = pNode->m_pParent;
    }
    return pNode;
}

CDirInfo* CDirInfo::GetChild(int i) {
    CTreeLock lock(m_pThread);
    return SafeGetAt(m_children, i);
}

// Unlike GetChild, gives null for the own-files entry as well as for an index out of range, so a
// caller can descend without meeting it.
CDirInfo* CDirInfo::GetSubFolder(int i) {
    CTreeLock lock(m_pThread);
    CDirInfo* pChild = SafeGetAt(m_children, i);
    return (pChild != nullptr && !pChild->m_bSelf) ? pChild : nullptr;
}

int CDirInfo::GetChildCount() {
    CTreeLock lock(m_pThread);
    return m_children.GetSize();
}

int CDirInfo::ScanIfNeeded() {
    CTreeLock lock(m_pThread);
    if (!m_bScanned) {
        Scan();
    }
    return m_children.GetSize();
}

// Returns the child's place in the present order, or -1. The own path and its slash are cut off
// once and the rest compared with the stored names: "/home/a" under "/home" has a prefix of 6 and
// leaves "a". The slash test keeps "/homes/a" out, and a deeper path leaves "a/b", which equals no
// name.
int CDirInfo::FindChildByPath(const std::string& strPath) {
    CTreeLock lock(m_pThread);
    const std::string strOwn = PathUnlocked();
    const size_t nPrefix = strOwn == "/" ? 1 : strOwn.size() + 1;
    const bool bUnderOwn =
        strPath.size() > nPrefix && strPath.starts_with(strOwn) && strPath[nPrefix - 1] == '/';
    for (int i = 0; i < m_children.GetSize(); ++i) {
        const CDirInfo* pChild = SafeGetAt(m_children, i);
        bool bMatch;
        if (pChild->m_bSelf) {
            bMatch = strPath == strOwn;
        } else if (pChild->m_bNameOnly) {
            bMatch =
                bUnderOwn && std::string_view(strPath).substr(nPrefix) == pChild->m_strPath.View();
        } else {
            bMatch = pChild->m_strPath.View() == strPath;
        }
        if (bMatch) {
            return i;
        }
    }
    return -1;
}

// Finds the next child from nStart on whose name begins with strText, ASCII letters without case.
// A negative start means 0, and an empty text matches the first child looked at. It doesn't wrap
// round to the beginning.
int CDirInfo::FindChildByPrefix(std::string_view strText, int nStart) {
    CTreeLock lock(m_pThread);
    for (int i = nStart < 0 ? 0 : nStart; i < m_children.GetSize(); ++i) {
        std::string strName = SafeGetAt(m_children, i)->GetName();
        if (strName.size() < strText.size()) {
            continue;
        }
        size_t n = 0;
        while (n < strText.size() && FoldAscii(strName[n]) == FoldAscii(strText[n])) {
            ++n;
        }
        if (n == strText.size()) {
            return i;
        }
    }
    return -1;
}

// Adds to own figures and totals alike, so a folder shows its own files before its sub-folders are
// summed. The caller holds the lock.
void CDirInfo::AddFile(uint64_t nSize, uint64_t nAlloc) {
    AddSaturating(m_nOwnSize, nSize);
    AddSaturating(m_nTotalSize, nSize);
    AddSaturating(m_nOwnAlloc, nAlloc);
    AddSaturating(m_nTotalAlloc, nAlloc);
    AddSaturating(m_nOwnFiles, 1u);
    AddSaturating(m_nTotalFiles, 1u);
}

// Takes the sub-folders out of the totals, so that adding each child's totals once gives the right
// sum again.
void CDirInfo::SetTotalsToOwn() {
    m_nTotalSize = m_nOwnSize;
    m_nTotalAlloc = m_nOwnAlloc;
    m_nTotalFiles = m_nOwnFiles;
    m_nTotalFolders = m_nOwnFolders;
    m_nTotalDirSize = m_nOwnDirSize;
}

// Adds what a child gained since the last call and notes the new state in taken. With 40 taken and
// a child now at 100, 60 is added and taken becomes 100, so repeated calls never count anything
// twice.
void CDirInfo::AddGrowthOf(const CDirInfo* pChild, CSubTreeTotals& taken) {
    // A child's totals only grow, so each difference is what is new; the
    // sums saturate alike in any number of steps.
    AddSaturating(m_nTotalSize, pChild->m_nTotalSize - taken.nSize);
    AddSaturating(m_nTotalAlloc, pChild->m_nTotalAlloc - taken.nAlloc);
    AddSaturating(m_nTotalFiles, pChild->m_nTotalFiles - taken.nFiles);
    AddSaturating(m_nTotalFolders, pChild->m_nTotalFolders - taken.nFolders);
    AddSaturating(m_nTotalDirSize, pChild->m_nTotalDirSize - taken.nDirSize);
    // This list follows the member order of CSubTreeTotals, where the entry space comes before the
    // two counts.
    taken = {pChild->m_nTotalSize, pChild->m_nTotalAlloc, pChild->m_nTotalDirSize,
             pChild->m_nTotalFiles, pChild->m_nTotalFolders};
}

void CDirInfo::AddTotalsOf(const CDirInfo* pChild) {
    AddSaturating(m_nTotalSize, pChild->m_nTotalSize);
    AddSaturating(m_nTotalAlloc, pChild->m_nTotalAlloc);
    AddSaturating(m_nTotalFiles, pChild->m_nTotalFiles);
    AddSaturating(m_nTotalFolders, pChild->m_nTotalFolders);
    AddSaturating(m_nTotalDirSize, pChild->m_nTotalDirSize);
}

// Gives each child its part of the parent's figure, for sizes or allocated sizes. It reads the
// children's totals and both option flags, so those must be final before the call.
void CDirInfo::ComputeShares(bool bAlloc) {
    CTreeLock lock(m_pThread);
    const uint64_t nWhole = ShareFigure(bAlloc) - (m_bInclMyself ? 0 : OwnPart(bAlloc));
    uint64_t nScale = 1;
    // Doubles the divisor until the whole fits 32 bits. For 8589934592 it ends at 4; a child of
    // 2147483648 then gives 536870912 / 2147483648 = 0.25.
    while (nWhole / nScale > kMax32) {
        nScale *= 2;
    }
    const int nCount = m_children.GetSize();
    if (nCount == 0) {
        return;
    }
    auto shareOf = [bAlloc](CDirInfo* p) -> double& {
        return bAlloc ? p->m_dAllocShare : p->m_dSizeShare;
    };
    CDirInfo* pLargest = SafeGetAt(m_children, 0);
    uint64_t nLargest = pLargest->ShareFigure(bAlloc);
    double dSum = 0.0;
    for (int i = 0; i < nCount; ++i) {
        CDirInfo* pChild = SafeGetAt(m_children, i);
        const uint64_t nFigure = pChild->ShareFigure(bAlloc);
        double dShare = 0.0;
        if (nWhole != 0) {
            dShare = static_cast<double>(static_cast<uint32_t>(nFigure / nScale)) /
                     static_cast<double>(static_cast<uint32_t>(nWhole / nScale));
        }
        // Limits the running sum to 1, so that no later child gets a negative share.
        if (dSum + dShare > 1.0) {
            dShare = 1.0 - dSum;
        }
        dSum += dShare;
        shareOf(pChild) = dShare;
        if (nFigure > nLargest) {
            pLargest = pChild;
            nLargest = nFigure;
        }
    }
    // With no sum at all, a single child still counts as the whole, while several children keep 0.
    // Otherwise what is missing to 1 goes to the largest child, where it shows least; among equals
    // that is the first.
    if (dSum == 0.0) {
        if (nCount == 1) {
            shareOf(pLargest) = 1.0;
        }
    } else if (dSum != 1.0) {
        shareOf(pLargest) += 1.0 - dSum;
    }
}

void CDirInfo::ComputeBothShares() {
    ComputeShares(false);
    ComputeShares(true);
}

bool CDirInfo::TotalUp(int nDepth) {
    CTotalUpWalk walk;
    walk.SetThreadCount(m_pThread != nullptr ? m_pThread->GetThreadCount() : 1);
    return walk.Run(this, nDepth);
}

// Adds or removes the own-files entries throughout the tree and sums it again from the own
// figures. An explicit stack replaces recursion, so depth costs heap memory and not call stack. A
// child already in the new state is added as it is, without a descent.
void CDirInfo::SetInclMyself(bool bInclMyself) {
    if (bInclMyself == m_bInclMyself) {
        return;
    }
    CTreeLock lock(m_pThread);
    struct Frame {
        CDirInfo* pNode;
        int i;
    };
    std::vector<Frame> stack;
    auto enter = [&](CDirInfo* pNode) {
        pNode->SetTotalsToOwn();
        pNode->m_bInclMyself = bInclMyself;
        stack.push_back({pNode, 0});
    };
    enter(this);
    while (!stack.empty()) {
        CDirInfo* pNode = stack.back().pNode;
        const int i = stack.back().i;
        if (i < pNode->m_children.GetSize()) {
            CDirInfo* pChild = SafeGetAt(pNode->m_children, i);
            if (!bInclMyself && pChild->m_bSelf) {
                // The index stays as it is, because the next child has moved into this place.
                pNode->m_children.RemoveAt(i);
                delete pChild;
            } else if (pChild->m_bInclMyself == bInclMyself) {
                pNode->AddTotalsOf(pChild);
                ++stack.back().i;
            } else {
                enter(pChild);
            }
            continue;
        }
        // Every node whose scan is the folder scan gets its own-files entry
        // back, whatever its drive kind, so that turning the option off and
        // on restores the list.
        if (bInclMyself && pNode->IsFolder()) {
            pNode->InsertSelfEntry();
        }
        pNode->ComputeBothShares();
        stack.pop_back();
        if (!stack.empty()) {
            stack.back().pNode->AddTotalsOf(pNode);
            ++stack.back().i;
        }
    }
}

// The totals need no new sum, since entry space is kept apart from the allocated size; only flags
// and shares change. Shares are computed once a node's children carry the new flag, because
// ShareFigure reads it from each child.
void CDirInfo::SetExclDirEnt(bool bExclDirEnt) {
    if (bExclDirEnt == m_bExclDirEnt) {
        return;
    }
    CTreeLock lock(m_pThread);
    struct Frame {
        CDirInfo* pNode;
        int i;
    };
    std::vector<Frame> stack;
    m_bExclDirEnt = bExclDirEnt;
    stack.push_back({this, 0});
    while (!stack.empty()) {
        CDirInfo* pNode = stack.back().pNode;
        const int i = stack.back().i++;
        if (i < pNode->m_children.GetSize()) {
            CDirInfo* pChild = SafeGetAt(pNode->m_children, i);
            if (pChild->m_bExclDirEnt != bExclDirEnt) {
                pChild->m_bExclDirEnt = bExclDirEnt;
                stack.push_back({pChild, 0});
            }
            continue;
        }
        pNode->ComputeBothShares();
        stack.pop_back();
    }
}

// Goes through the whole sub-tree, children before parents. This node is sorted last, so the
// result returned is that of its own list.
bool CDirInfo::Sort(SortOrder nOrder) {
    struct Frame {
        CDirInfo* pNode;
        int i;
    };
    std::vector<Frame> stack{{this, 0}};
    bool bResult = true;
    while (!stack.empty()) {
        CDirInfo* pNode = stack.back().pNode;
        const int i = stack.back().i++;
        // SafeGetAt giving null past the last child is what ends the descent at this node.
        if (CDirInfo* pChild = SafeGetAt(pNode->m_children, i)) {
            stack.push_back({pChild, 0});
            continue;
        }
        bResult = pNode->m_children.Sort(nOrder);
        stack.pop_back();
    }
    return bResult;
}

// Sorts each list in the sub-tree by fnBefore, which must be a strict weak order and runs with the
// tree lock held. The sort is stable, so children that compare equal keep their present order and
// one criterion can be applied after another.
void CDirInfo::SortBy(const std::function<bool(CDirInfo* x, CDirInfo* y)>& fnBefore) {
    const CTreeLock lock(m_pThread);
    std::vector<CDirInfo*> stack{this};
    std::vector<CDirInfo*> children;
    while (!stack.empty()) {
        CDirInfo* pNode = stack.back();
        stack.pop_back();
        const int n = pNode->m_children.GetSize();
        children.clear();
        for (int i = 0; i < n; ++i) {
            children.push_back(SafeGetAt(pNode->m_children, i));
        }
        std::stable_sort(children.begin(), children.end(), fnBefore);
        for (int i = 0; i < n; ++i) {
            // The same pointers go back in a new order, so ownership doesn't change.
            pNode->m_children.SetAt(i, children[static_cast<size_t>(i)]);
            stack.push_back(children[static_cast<size_t>(i)]);
        }
    }
}

CDirInfo* CDirInfo::FindSelfEntry() {
    for (int i = 0; i < m_children.GetSize(); ++i) {
        CDirInfo* pChild = SafeGetAt(m_children, i);
        if (pChild->m_bSelf) {
            return pChild;
        }
    }
    return nullptr;
}

// Takes pOld's totals out of this node and its ancestors and puts pNew's in: a size of 100 that
// loses 30 and gains 50 becomes 120. Either may be null. nFolders is for folders that vanish
// themselves, since a folder's total doesn't include it. The child array must be changed before
// the call, as the shares are computed from it.
void CDirInfo::ChangeTotalsUpwards(const CDirInfo* pOld, const CDirInfo* pNew, uint32_t nFolders) {
    // The figures grew by sums, so they shrink back by the same
    // differences; unsigned arithmetic wraps back to the right value.
    for (CDirInfo* p = this; p != nullptr; p = p->m_pParent) {
        if (pOld != nullptr) {
            p->m_nTotalSize -= pOld->m_nTotalSize;
            p->m_nTotalAlloc -= pOld->m_nTotalAlloc;
            p->m_nTotalFiles -= pOld->m_nTotalFiles;
            p->m_nTotalFolders -= pOld->m_nTotalFolders;
            p->m_nTotalDirSize -= pOld->m_nTotalDirSize;
        }
        if (pNew != nullptr) {
            p->m_nTotalSize += pNew->m_nTotalSize;
            p->m_nTotalAlloc += pNew->m_nTotalAlloc;
            p->m_nTotalFiles += pNew->m_nTotalFiles;
            p->m_nTotalFolders += pNew->m_nTotalFolders;
            p->m_nTotalDirSize += pNew->m_nTotalDirSize;
        }
        p->m_nTotalFolders -= nFolders;
    }
    for (CDirInfo* p = this; p != nullptr; p = p->m_pParent) {
        p->ComputeBothShares();
    }
}

// Takes a sub-folder out of the tree and hands it to the caller, or returns null when pChild is
// not a sub-folder of this node. The ancestors' totals and shares are corrected without a new
// scan.
std::unique_ptr<CDirInfo> CDirInfo::RemoveSubFolder(CDirInfo* pChild) {
    // The folder's entries as a new listing would count them, read before
    // the lock is taken.
    std::optional<uint32_t> nEntries;
    if (CountsEntrySpace() && IsLocalFolder()) {
        CFolderListing listing;
        listing.SetStatFolders(false);
        if (listing.OpenPath(GetPath())) {
            uint32_t nCount = 0;
            CFolderEntry entry;
            while (listing.Next(entry)) {
                AddSaturating(nCount, entry.nDirEntries != 0
                                          ? entry.nDirEntries
                                          : GetListedDirEntryCount(entry.strName));
            }
            // A listing cut short would give too small a count, so nEntries stays empty then and
            // the old entry space is kept.
            if (!listing.IsIncomplete()) {
                nEntries = nCount;
            }
        }
    }
    CTreeLock lock(m_pThread);
    int nFound = -1;
    for (int i = 0; i < m_children.GetSize(); ++i) {
        if (SafeGetAt(m_children, i) == pChild) {
            nFound = i;
        }
    }
    // The index is tested first, so pChild is read only after it was found among the children.
    if (nFound < 0 || pChild->m_bSelf) {
        return nullptr;
    }
    m_children.RemoveAt(nFound);
    // The folders found after it move up one place in the listing's order.
    for (int i = 0; i < m_children.GetSize(); ++i) {
        CDirInfo* pSibling = SafeGetAt(m_children, i);
        // With indexes 1, 2 and 3, removing 2 turns 3 into 2, so the numbering stays without gaps.
        // The own-files entry keeps its 0.
        if (!pSibling->m_bSelf && pSibling->m_nIndex > pChild->m_nIndex) {
            --pSibling->m_nIndex;
        }
    }
    const uint64_t nOldDirSize = m_nOwnDirSize;
    const uint64_t nNewDirSize = nEntries ? GetDirEntrySpace(*nEntries) : nOldDirSize;
    m_nOwnDirSize = nNewDirSize;
    --m_nOwnFolders;
    for (CDirInfo* p = this; p != nullptr; p = p->m_pParent) {
        // Replaces this folder's own part within each total: 20480 with an own part shrinking from
        // 8192 to 4096 becomes 16384. The removed folder's entry space is taken off separately, by
        // ChangeTotalsUpwards.
        p->m_nTotalDirSize = p->m_nTotalDirSize - nOldDirSize + nNewDirSize;
    }
    // The own-files entry holds copies of these figures, which must be renewed before the shares
    // are computed from them.
    if (CDirInfo* pSelf = FindSelfEntry()) {
        pSelf->m_nOwnFolders = pSelf->m_nTotalFolders = m_nOwnFolders;
        pSelf->m_nOwnDirSize = pSelf->m_nTotalDirSize = m_nOwnDirSize;
    }
    ChangeTotalsUpwards(pChild, nullptr, 1);
    // From here on a name-only node can't build its path, so a caller that still needs it has to
    // read it before the removal.
    pChild->m_pParent = nullptr;
    return std::unique_ptr<CDirInfo>(pChild);
}

// Puts pNew in pOld's place, with the same position and index, and returns pOld to the caller.
// pNew must not be null and must have its totals ready, as they are added to the ancestors. If
// pOld is not a sub-folder here, null is returned and pNew is destroyed with the parameter.
std::unique_ptr<CDirInfo> CDirInfo::ReplaceSubFolder(CDirInfo* pOld,
                                                     std::unique_ptr<CDirInfo> pNew) {
    CTreeLock lock(m_pThread);
    for (int i = 0; i < m_children.GetSize(); ++i) {
        if (SafeGetAt(m_children, i) != pOld || pOld->m_bSelf) {
            continue;
        }
        pNew->m_pParent = this;
        pNew->m_nIndex = pOld->m_nIndex;
        CDirInfo* pPlaced = pNew.release();
        m_children.SetAt(i, pPlaced);
        // The count of folders stays the same, one going and one coming, hence 0; only the
        // difference between the two sub-trees moves up.
        ChangeTotalsUpwards(pOld, pPlaced, 0);
        pOld->m_pParent = nullptr;
        return std::unique_ptr<CDirInfo>(pOld);
    }
    return nullptr;
}
