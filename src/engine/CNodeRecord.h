#pragma once

#include "engine/CSavedVolume.h"
#include "engine/DirInfoKind.h"

#include <cstdint>
#include <string>

// Everything a saved scan keeps of one node of the folder tree: what the
// node is, its figures and shares as calculated, and for a node that
// starts a volume the volume's figures.
struct CNodeRecord {
    // The own-files entry: only its shares are its own, the rest is its
    // folder's.
    bool bSelf = false;
    // strPath holds the folder's name; else its whole path.
    bool bNameOnly = false;
    bool bMountPoint = false;
    bool bUnread = false;
    bool bScanned = false;
    // IsFolder: a file-system folder that can start a calculation.
    bool bFolder = true;
    DirInfoKind nKind = DIK_FOLDER;
    int nIndex = -1;
    uint32_t nAllocUnit = 0;
    std::string strPath;
    // GetName of a node with a whole path, as it was when saved.
    std::string strName;
    std::string strLabel;
    uint64_t nOwnSize = 0;
    uint64_t nOwnAlloc = 0;
    uint64_t nOwnDirSize = 0;
    uint32_t nOwnFiles = 0;
    uint32_t nOwnFolders = 0;
    uint64_t nTotalSize = 0;
    uint64_t nTotalAlloc = 0;
    uint64_t nTotalDirSize = 0;
    uint32_t nTotalFiles = 0;
    uint32_t nTotalFolders = 0;
    double dSizeShare = 0.0;
    double dAllocShare = 0.0;
    bool bVolume = false;
    CSavedVolume volume;

    bool operator==(const CNodeRecord&) const = default;
};
