/*
 * Makes a tree node out of a record instead of out of the system. The constructor hands the path,
 * unit and index to the base class and then copies the record's figures, shares and marks into the
 * base's fields, so nothing has to be listed or counted. The name getter chooses between the base
 * class's answer and the string kept here.
 */
#include "engine/CSavedDirInfo.h"

#include "engine/CNodeRecord.h"

CSavedDirInfo::CSavedDirInfo(CDirInfoThread* pThread, CDirInfo* pParent, const CNodeRecord& record,
                             bool bInclMyself, bool bExclDirEnt)
    : CDirInfo(pThread, pParent, record.strPath.c_str(), bInclMyself, bExclDirEnt,
               record.nAllocUnit, record.nIndex),
      m_nKind(record.nKind), m_bFolder(record.bFolder), m_strLabel(record.strLabel),
      m_strName(record.bNameOnly ? std::string_view() : std::string_view(record.strName)),
      m_pVolume(record.bVolume ? std::make_unique<CSavedVolume>(record.volume) : nullptr) {
    m_nOwnSize = record.nOwnSize;
    m_nOwnAlloc = record.nOwnAlloc;
    m_nOwnDirSize = record.nOwnDirSize;
    m_nOwnFiles = record.nOwnFiles;
    m_nOwnFolders = record.nOwnFolders;
    m_nTotalSize = record.nTotalSize;
    m_nTotalAlloc = record.nTotalAlloc;
    m_nTotalDirSize = record.nTotalDirSize;
    m_nTotalFiles = record.nTotalFiles;
    m_nTotalFolders = record.nTotalFolders;
    m_dSizeShare = record.dSizeShare;
    m_dAllocShare = record.dAllocShare;
    m_bNameOnly = record.bNameOnly;
    m_bMountPoint = record.bMountPoint;
    m_bUnread = record.bUnread;
    m_bScanned = record.bScanned;
}

// A name-only node has its name in strPath, so m_strName was left empty and the base class
// answers.
std::string CSavedDirInfo::GetName() {
    if (m_bNameOnly) {
        return CDirInfo::GetName();
    }
    return std::string(m_strName.View());
}
