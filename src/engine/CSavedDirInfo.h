#pragma once

#include "engine/CCompactString.h"
#include "engine/CDirInfo.h"
#include "engine/CSavedVolume.h"

#include <memory>
#include <string>

struct CNodeRecord;

// A node of a saved scan: a finished node of the folder tree read back from
// a file, which tells what it is (its kind, label and name, whether it is a
// folder, the figures of the volume it starts) as the file kept it, never
// from the system it is read on. It is scanned already: its scan reads
// nothing. The own-files entries of a saved scan are plain nodes, as in a
// calculation.
class CSavedDirInfo : public CDirInfo {
public:
    // The node of record below pParent (null: the root), with the tree's
    // options; it holds the record's figures and shares. Built by
    // CSavedTree, which appends it.
    CSavedDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const CNodeRecord& record,
                  bool bInclMyself, bool bExclDirEnt);

    bool IsFolder() override { return m_bFolder; }
    bool IsLocalFolder() const override { return false; }
    DirInfoKind GetKind() override { return m_nKind; }
    std::string GetLabel() override { return std::string(m_strLabel.View()); }
    std::string GetName() override;
    int Scan() override { return GetChildCount(); }
    // The figures of the volume this node starts, when the file kept them.
    const CSavedVolume* GetSavedVolume() const { return m_pVolume.get(); }

private:
    DirInfoKind m_nKind;
    bool m_bFolder;
    CCompactString m_strLabel;
    // The name of a node with a whole path; empty for one that keeps its name.
    CCompactString m_strName;
    std::unique_ptr<CSavedVolume> m_pVolume;
};
