#pragma once

#include "engine/CCompactString.h"
#include "engine/CDirInfoArray.h"
#include "engine/DirInfoKind.h"
#include "platform/IShareReader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CDirInfoThread;
struct CSubTreeTotals;
class IFolderReader;
struct CListedTotals;
struct CFolderEntry;
struct CLinkedFile;

// One node of the folder tree: a folder, a drive or share root, or a
// pseudo-root. It holds the folder's own figures (files lying directly in
// it), the totals of its whole sub-tree, its shares of its parent's figures,
// and owns its children.
//
// A folder found by a scan keeps only its own name and builds its path from
// its ancestors, so a deep tree costs memory in proportion to its folders.
// Every accessor takes the calculation's tree lock when the node has a
// thread; nodes built without one take no lock. Walks over the tree
// (total-up, sort, option changes, deletion) use explicit stacks, so any
// depth fits in the machine stack.
class CDirInfo {
public:
    // A root folder; throws CNotSupportedException when it does not exist or
    // cannot be listed.
    CDirInfo(CDirInfoThread* pThread, const std::string& strPath, bool bInclMyself,
             bool bExclDirEnt, uint32_t nAllocUnit);
    // A sub-folder found by the scan of pParent.
    CDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const CFolderEntry& entry,
             bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit, int nIndex);
    // Any node with a whole path (drives, and the base of the subclasses).
    CDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const char* pszPath, bool bInclMyself,
             bool bExclDirEnt, uint32_t nAllocUnit, int nIndex);
    // The own-files entry of a folder.
    explicit CDirInfo(CDirInfo* pFolder);
    CDirInfo(const CDirInfo&) = delete;
    CDirInfo& operator=(const CDirInfo&) = delete;
    // Deletes the whole sub-tree.
    virtual ~CDirInfo();

    // A file-system folder that can start a calculation.
    virtual bool IsFolder();
    // A folder of the local file tree, which the walk lists itself below
    // its parent's descriptor; the subclasses' nodes scan in their own way.
    virtual bool IsLocalFolder() const { return true; }
    virtual DirInfoKind GetKind();
    virtual std::string GetLabel();
    // Reads the node's children once; returns their number.
    virtual int Scan();
    // What the listing of a share or a folder of one told of the folder
    // (zeros before it was read); null for every other node.
    virtual const IShareReader::CIdentity* GetShareIdentity() const { return nullptr; }

    std::string GetPath();
    // The last component of the path; "." for an own-files entry. A saved
    // scan's node names itself as it was named when it was saved.
    virtual std::string GetName();
    uint64_t GetTotalSize(bool bAlloc);
    uint64_t GetCountedSize(bool bAlloc);
    double GetShare(bool bAlloc);
    uint32_t GetTotalFiles();
    uint32_t GetCountedFiles();
    uint32_t GetTotalFolders();
    uint32_t GetCountedFolders();
    uint64_t GetTotalDirSize();
    CDirInfo* GetParent() const { return m_pParent; }
    // The nearest node at or above this one that has a whole path or is a
    // mount point: as far as the tree knows, this folder lies on its volume.
    CDirInfo* GetVolumeNode();
    CDirInfo* GetChild(int i);
    CDirInfo* GetSubFolder(int i);
    int GetChildCount();
    int ScanIfNeeded();
    int FindChildByPath(const std::string& strPath);
    int FindChildByPrefix(std::string_view strText, int nStart);

    // Scans and totals the sub-tree depth-first; false when a stop was
    // requested (the partial totals stay).
    bool TotalUp(int nDepth);
    void ComputeShares(bool bAlloc);
    // Both: the size shares, then the allocated shares.
    void ComputeBothShares();
    void SetInclMyself(bool bInclMyself);
    void SetExclDirEnt(bool bExclDirEnt);
    // Bytes of nEntries directory entries rounded up to the unit (unit > 0).
    uint64_t GetDirEntrySpace(uint32_t nEntries) const;
    // The allocated size of a file of nSize bytes under allocation unit
    // nUnit (0: the size itself).
    static uint64_t AllocatedSize(uint64_t nSize, uint32_t nUnit);
    // The allocated size of a listed file under nUnit: under the blocks
    // unit what the file system reports (the size where the reader cannot
    // tell), else its size rounded up to the unit.
    static uint64_t AllocatedSize(const CFolderEntry& entry, uint32_t nUnit);
    // Sorts every children array of the sub-tree.
    bool Sort(SortOrder nOrder);
    // Puts every children array of the sub-tree in the order of fnBefore
    // (true when x goes before y), equal children keeping their order.
    void SortBy(const std::function<bool(CDirInfo* x, CDirInfo* y)>& fnBefore);
    // Takes the sub-folder pChild (not an own-files entry) out of this
    // node, its folder being gone from the disk: every node above it then
    // holds the figures and shares a calculation without it gives. This
    // folder's own entry space is that of its listing now (kept when it
    // cannot be read). The caller owns the sub-tree returned.
    std::unique_ptr<CDirInfo> RemoveSubFolder(CDirInfo* pChild);
    // Puts pNew, a fresh total-up of the same folder, in the place of the
    // sub-folder pOld: the nodes above change by the difference of their
    // figures. The caller owns pOld's sub-tree returned.
    std::unique_ptr<CDirInfo> ReplaceSubFolder(CDirInfo* pOld, std::unique_ptr<CDirInfo> pNew);

    bool IsSelf() const { return m_bSelf; }
    bool GetInclMyself() const { return m_bInclMyself; }
    bool GetExclDirEnt() const { return m_bExclDirEnt; }
    // A folder on another mount than its parent's: listed, never entered.
    bool IsMountPoint();
    // A folder whose contents could not be read in full: its figures lack
    // what was not read.
    bool IsUnread();
    // Marks the folder unread and counts it in its calculation's unread
    // folders.
    void MarkUnread();
    int GetIndex() const { return m_nIndex; }
    uint32_t GetAllocUnit() const { return m_nAllocUnit; }

protected:
    // A sub-folder found by this node's scan: a local folder here; the
    // folders of a share make folders of a share.
    virtual std::unique_ptr<CDirInfo> MakeSubFolder(const CFolderEntry& entry, int nIndex);
    // The folder scan over the folder open in reader (no entries when
    // nothing is open). The reader stays open on return so that the walk can
    // keep its descriptor. With pFiles, reader gives the sub-folders only
    // (no "." or "..") and pFiles what all other entries add to the
    // figures, while linked holds the files with several names, which count
    // here unless the calculation counted them already (hard links once).
    int ScanFolder(IFolderReader& reader, const CListedTotals* pFiles = nullptr,
                   std::span<const CLinkedFile> linked = {});
    // The folder scan of strPath, a share or a folder of one, through the
    // network layer's share reader, whose waits end at a stop of the
    // calculation; identity gets what the listing tells of the folder, and
    // nEntryInode is its file id in its parent's listing (0 for a share or
    // a start folder). A folder that cannot be read (refused, gone, not a
    // network path) counts as unread, unless a stop ended its reading. So
    // does a folder that repeats one above it on the same share (the server
    // followed a link back up): it is not entered, and keeps zero figures
    // as a mount point does.
    int ScanShareFolder(const std::string& strPath, IShareReader::CIdentity& identity,
                        uint64_t nEntryInode);
    // Sets the own and total figures of all five pairs to zero.
    void ClearFigures();
    // The start of every scan: false when the node was scanned already;
    // otherwise marks it scanned and clears its figures, each under the lock.
    bool BeginScan();
    // An allocation unit of ALLOC_UNIT_CLUSTER resolved for a root: 0 on a
    // compressed volume, else the cluster size (0 when it cannot be read).
    static uint32_t ResolveAllocUnit(const std::string& strPath, uint32_t nAllocUnit);
    // Whether the folder entries take space of their own under this node's
    // unit: not with the file size, and not with the blocks, where the
    // folder's own blocks stand in for them.
    bool CountsEntrySpace() const {
        return m_nAllocUnit != ALLOC_UNIT_FILE_SIZE && m_nAllocUnit != ALLOC_UNIT_BLOCKS;
    }
    // Appends a child found by a scan, which this node owns from now on, and
    // counts it among its folders; under the lock.
    void AdoptChild(std::unique_ptr<CDirInfo> pChild);

    CCompactString m_strPath;
    uint64_t m_nOwnSize = 0;
    uint64_t m_nOwnAlloc = 0;
    uint64_t m_nTotalSize = 0;
    uint64_t m_nTotalAlloc = 0;
    double m_dSizeShare = 0.0;
    double m_dAllocShare = 0.0;
    uint32_t m_nOwnFiles = 0;
    uint32_t m_nTotalFiles = 0;
    uint32_t m_nOwnFolders = 0;
    uint32_t m_nTotalFolders = 0;
    uint64_t m_nOwnDirSize = 0;
    uint64_t m_nTotalDirSize = 0;
    int m_nIndex = -1;
    uint32_t m_nAllocUnit = 0;
    bool m_bExclDirEnt = false;
    bool m_bInclMyself = false;
    bool m_bSelf = false;
    bool m_bScanned = false;
    bool m_bNoVolInfo = false;
    // m_strPath holds only the name; the path is built from the ancestors.
    bool m_bNameOnly = false;
    // A folder on another mount than its parent's: listed, never entered.
    // The walk sets it, under the lock, on a folder mounted on after its
    // parent was listed.
    bool m_bMountPoint = false;
    // Could not be read in full (MarkUnread).
    bool m_bUnread = false;
    CDirInfo* m_pParent = nullptr;
    CDirInfoThread* m_pThread = nullptr;
    CDirInfoArray m_children;

private:
    friend class CTotalUpWalk;
    friend class CRunningTotals;
    friend class CDirInfoArray;
    // Reads and fills the nodes of saved scans.
    friend class CSavedTree;

    // The figure the shares divide: size total, or allocated total plus the
    // directory-entry total unless that is excluded.
    uint64_t ShareFigure(bool bAlloc) const;
    uint64_t OwnPart(bool bAlloc) const;
    void SetTotalsToOwn();
    void AddTotalsOf(const CDirInfo* pChild);
    // Adds what pChild's totals have grown by since they were taken, and
    // takes them anew: a folder takes in a child still being walked bit by
    // bit, and what is left of it once it is done.
    void AddGrowthOf(const CDirInfo* pChild, CSubTreeTotals& taken);
    // Adds pNew's totals and takes pOld's (either may be null) from this
    // node and every node above it, and recomputes their children's shares.
    void ChangeTotalsUpwards(const CDirInfo* pOld, const CDirInfo* pNew, uint32_t nFolders);
    // The own-files entry among the children, or null.
    CDirInfo* FindSelfEntry();
    // Adds one file to the own figures and the totals; under the lock.
    void AddFile(uint64_t nSize, uint64_t nAlloc);
    void InsertSelfEntry();
    std::string PathUnlocked() const;
    // Whether a folder of a share listed with identity is one of the
    // folders above it on the share.
    bool RepeatsAFolderAbove(const IShareReader::CIdentity& identity, uint64_t nEntryInode) const;
};
