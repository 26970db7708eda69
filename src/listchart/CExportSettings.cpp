/*
 * Fills the settings from the registry and passes those the folder list needs on to a text export.
 * Read passes each field's present value as the fallback, so what the object holds beforehand
 * matters.
 */
#include "listchart/CExportSettings.h"

#include "platform/CRegistryKey.h"

#include <climits>

void CExportSettings::Read(const CRegistryKey& key) {
    m_bInclMyself = key.ReadBool("InclMyself", m_bInclMyself);
    m_bExclDirEnt = key.ReadBool("ExclDirEnt", m_bExclDirEnt);
    m_nSortOrder =
        static_cast<SortOrder>(key.ReadInt("SortOrder", SORT_NATURAL, SORT_NAME_ASC, m_nSortOrder));
    m_nAllocUnit = key.ReadInt("AllocUnit", ALLOC_UNIT_SETTING_CLUSTER, INT_MAX, m_nAllocUnit);
    m_bDiskBlocks = key.ReadBool("DiskBlocks", m_bDiskBlocks);
    m_bHardLinksOnce = key.ReadBool("HardLinksOnce", m_bHardLinksOnce);
    // The lower bound of 1 keeps an empty set of parts out: a stored 0 is out of range and leaves
    // the field as it was.
    m_nShownParts = static_cast<unsigned>(
        key.ReadInt("ShownParts", 1, static_cast<int>(LP_ALL), static_cast<int>(m_nShownParts)));
    m_bShowSize = key.ReadBool("ShowSize", m_bShowSize);
    m_bShowPercent = key.ReadBool("ShowPercent", m_bShowPercent);
    m_bFullPath = key.ReadBool("FullPath", m_bFullPath);
    m_nSizeUnit = static_cast<SizeUnit>(
        key.ReadInt("DispSizeUnit", SIZE_UNIT_BYTE, SIZE_UNIT_AUTO, m_nSizeUnit));
}

CExportText CExportSettings::GetExportText() const {
    return CExportText(m_nShownParts, m_bShowSize, m_bShowPercent, m_bFullPath);
}
