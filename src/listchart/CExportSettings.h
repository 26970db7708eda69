#pragma once

#include "engine/DirInfoKind.h"
#include "engine/SortOrder.h"
#include "listchart/CExportText.h"
#include "listchart/ListParts.h"
#include "listchart/SizeUnit.h"

class CRegistryKey;

// The key of the program's settings.
inline constexpr const char* kSettingsKeyPath = "Software\\Tormaven";

// The settings that a calculation's text export depends on, with the
// program's defaults: the calculation's options (own files as ".", folder
// entries left out of the allocated sizes, sort order, allocation unit,
// disk blocks, hard links counted once) and
// the folder list's (shown parts, sizes, shares, full paths, display unit).
// The main window starts from these defaults too, so that the window and
// tormaven-scan --export agree on what a missing value means. No Qt.
class CExportSettings {
public:
    // Reads each value present in the key as the main window does (same
    // names, same ranges); a missing or out-of-range value keeps the field.
    void Read(const CRegistryKey& key);

    // The export that the folder list makes with these settings.
    CExportText GetExportText() const;

    bool m_bInclMyself = true;
    bool m_bExclDirEnt = true;
    SortOrder m_nSortOrder = SORT_SIZE_DESC;
    int m_nAllocUnit = ALLOC_UNIT_SETTING_CLUSTER;
    // The blocks the file system reports as the allocation unit, over
    // m_nAllocUnit while on.
    bool m_bDiskBlocks = false;
    // A file with several names counts at the first the walk meets only.
    bool m_bHardLinksOnce = false;
    unsigned m_nShownParts = LP_DEFAULT;
    bool m_bShowSize = true;
    bool m_bShowPercent = true;
    bool m_bFullPath = false;
    // Read and kept, though the export's sizes are whole bytes whatever it is.
    SizeUnit m_nSizeUnit = SIZE_UNIT_BYTE;
};

// The settings before anything is read.
inline constexpr CExportSettings kDefaultSettings{};
