/*
 * Turns nodes of a folder tree into records and records into nodes, and totals up a tree built by
 * hand. RecordOf copies a node's fields under the tree lock and then asks the node for the rest;
 * Append does the reverse and links the result below its parent. For an export, the small setters
 * fill in each folder's own figures, and TotalUp must run after the tree is linked, because it
 * derives totals, own-files entries and shares from them.
 */
#include "engine/CSavedTree.h"

#include "engine/CDirInfo.h"
#include "engine/CListedTotals.h"
#include "engine/CSavedDirInfo.h"
#include "engine/CTreeLock.h"
#include "engine/FileQueries.h"

#include <memory>
#include <vector>

namespace {

// The volume figures the status panel would show for strPath now.
CSavedVolume QueryVolume(const std::string& strPath) {
    CSavedVolume volume;
    volume.nTotal = GetDiskTotalBytes(strPath);
    // Without a total the free space is not asked for, and both fields hold the failure value.
    volume.nFree =
        volume.nTotal == DISK_BYTES_FAILED ? DISK_BYTES_FAILED : GetDiskFreeBytes(strPath);
    volume.bCompressed = IsCompressedVolume(strPath);
    volume.nCluster = volume.bCompressed ? 0 : GetClusterSize(strPath);
    return volume;
}

} // namespace

CNodeRecord CSavedTree::RecordOf(CDirInfo& node) {
    CNodeRecord record;
    {
        // The lock spans just the copying of fields; it ends with this block, before the name,
        // label and volume queries below.
        CTreeLock lock(node.m_pThread);
        record.bSelf = node.m_bSelf;
        record.dSizeShare = node.m_dSizeShare;
        record.dAllocShare = node.m_dAllocShare;
        // An own-files entry is described by its flag and shares; the other fields keep their
        // defaults.
        if (record.bSelf) {
            return record;
        }
        record.bNameOnly = node.m_bNameOnly;
        record.bMountPoint = node.m_bMountPoint;
        record.bUnread = node.m_bUnread;
        record.bScanned = node.m_bScanned;
        record.nIndex = node.m_nIndex;
        record.nAllocUnit = node.m_nAllocUnit;
        record.strPath = node.m_strPath.View();
        record.nOwnSize = node.m_nOwnSize;
        record.nOwnAlloc = node.m_nOwnAlloc;
        record.nOwnDirSize = node.m_nOwnDirSize;
        record.nOwnFiles = node.m_nOwnFiles;
        record.nOwnFolders = node.m_nOwnFolders;
        record.nTotalSize = node.m_nTotalSize;
        record.nTotalAlloc = node.m_nTotalAlloc;
        record.nTotalDirSize = node.m_nTotalDirSize;
        record.nTotalFiles = node.m_nTotalFiles;
        record.nTotalFolders = node.m_nTotalFolders;
    }
    record.bFolder = node.IsFolder();
    record.nKind = node.GetKind();
    if (!record.bNameOnly) {
        record.strName = node.GetName();
    }
    // Only a node that starts a volume has a label or volume figures of
    // its own; asking every folder would resolve every path.
    if (node.GetVolumeNode() == &node) {
        record.strLabel = node.GetLabel();
        record.bVolume = true;
        const auto* pSaved = dynamic_cast<const CSavedDirInfo*>(&node);
        if (pSaved == nullptr) {
            record.volume = QueryVolume(node.GetPath());
        } else if (pSaved->GetSavedVolume() != nullptr) {
            record.volume = *pSaved->GetSavedVolume();
        } else {
            // A saved node whose file kept no figures stays without them: querying here would
            // describe a volume of the system the program runs on now.
            record.bVolume = false;
        }
    }
    return record;
}

CDirInfo* CSavedTree::Append(CDirInfoThread* pThread, CDirInfo* pParent, const CNodeRecord& record,
                             bool bInclMyself, bool bExclDirEnt) {
    std::unique_ptr<CDirInfo> pNode;
    if (record.bSelf) {
        pNode = std::make_unique<CDirInfo>(pParent);
        pNode->m_dSizeShare = record.dSizeShare;
        pNode->m_dAllocShare = record.dAllocShare;
    } else {
        pNode = std::make_unique<CSavedDirInfo>(pThread, pParent, record, bInclMyself, bExclDirEnt);
    }
    CDirInfo* pAppended = pNode.get();
    if (pParent != nullptr) {
        CTreeLock lock(pThread);
        // The pointer is released after Add, so that the node is still freed if Add throws. A root
        // has no array to go to: its caller takes it over.
        pParent->m_children.Add(pAppended);
        // The array holds it now.
        static_cast<void>(pNode.release());
    } else {
        static_cast<void>(pNode.release());
    }
    return pAppended;
}

void CSavedTree::AddFile(CDirInfo& folder, uint64_t nSize, uint64_t nAlloc) {
    CTreeLock lock(folder.m_pThread);
    folder.AddFile(nSize, nAlloc);
}

void CSavedTree::CountSubFolder(CDirInfo& folder) {
    CTreeLock lock(folder.m_pThread);
    folder.m_nOwnFolders = CListedTotals::Sum(folder.m_nOwnFolders, uint32_t{1});
    // The total simply follows the own count, which holds as long as no child's totals were added;
    // TotalUp starts again from the own figures anyway.
    folder.m_nTotalFolders = folder.m_nOwnFolders;
}

void CSavedTree::SetOwnDirSize(CDirInfo& folder, uint64_t nDirSize) {
    CTreeLock lock(folder.m_pThread);
    folder.m_nOwnDirSize = folder.m_nTotalDirSize = nDirSize;
}

// Walks with its own stack, so that a deep tree does not use up the call stack. fnEnter runs with
// the tree lock held.
void CSavedTree::TotalUp(CDirInfo& root, const std::function<void(CDirInfo&)>& fnEnter) {
    CTreeLock lock(root.m_pThread);
    struct Frame {
        CDirInfo* pNode;
        int i;
    };
    std::vector<Frame> stack;
    auto enter = [&](CDirInfo* pNode) {
        fnEnter(*pNode);
        pNode->SetTotalsToOwn();
        stack.push_back({pNode, 0});
    };
    enter(&root);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (CDirInfo* pChild = SafeGetAt(top.pNode->m_children, top.i)) {
            // Counted up before enter, whose push_back may move the frames and leave top dangling.
            ++top.i;
            if (!pChild->m_bSelf) {
                enter(pChild);
            }
            continue;
        }
        CDirInfo* pNode = top.pNode;
        stack.pop_back();
        // The own-files entry comes after the walk over the children, so that it cannot shift the
        // index in use, and before the shares, so that it gets one too.
        if (pNode->m_bInclMyself && pNode->IsFolder()) {
            pNode->InsertSelfEntry();
        }
        pNode->ComputeBothShares();
        if (!stack.empty()) {
            // The node's totals are final here, as its children were popped before it. A folder
            // with 10 bytes of its own and children totalling 5 and 7 ends at 22.
            stack.back().pNode->AddTotalsOf(pNode);
        }
    }
}
