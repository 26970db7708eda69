#pragma once

#include "engine/CNodeRecord.h"

#include <cstdint>
#include <functional>

class CDirInfo;
class CDirInfoThread;

// Moves nodes of the folder tree to and from their records, for the files
// that keep a calculation: the record of a finished node, and a node made
// from a record; and builds a finished tree from folders and files read
// from an export, with the figures the calculation gives.
class CSavedTree {
public:
    // The record of a node of a tree whose calculation has ended. A node
    // that starts a volume gets the volume's figures: those its file kept
    // for a saved node, else queried now.
    static CNodeRecord RecordOf(CDirInfo& node);
    // Appends the node of record to pParent and returns it; with pParent
    // null it is the root. A record of an own-files entry makes pParent's,
    // with the record's shares. The figures are the record's: nothing is
    // counted.
    static CDirInfo* Append(CDirInfoThread* pThread, CDirInfo* pParent, const CNodeRecord& record,
                            bool bInclMyself, bool bExclDirEnt);

    // For a tree built from an export: a file of folder, a sub-folder
    // counted among its folders, and the folder's own entry space (or
    // blocks), each as the folder scan counts them.
    static void AddFile(CDirInfo& folder, uint64_t nSize, uint64_t nAlloc);
    static void CountSubFolder(CDirInfo& folder);
    static void SetOwnDirSize(CDirInfo& folder, uint64_t nDirSize);
    // Totals a tree whose folders hold their own figures, as the total-up
    // does: each folder's totals are its own figures and its children's
    // totals, it gets its own-files entry when the tree counts them, and its
    // children their shares. fnEnter sees every folder before the folders
    // below it (in depth-first order), when it can still add to its own
    // figures.
    static void TotalUp(CDirInfo& root, const std::function<void(CDirInfo&)>& fnEnter);
};
