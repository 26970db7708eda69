/*
 * Fills a node that is not itself a folder with one child folder per drive of a mount table. Scan
 * returns the count it has once m_bScanned is set; otherwise it reads a fresh table and hands it
 * to ScanDrives, which goes on only when BeginScan agrees.
 */
#include "engine/CMachineDirInfo.h"

#include "engine/CTreeLock.h"
#include "engine/FileQueries.h"
#include "platform/CException.h"
#include "platform/CMountTable.h"
#include "platform/DriveInfo.h"

#include <memory>
#include <new>

CMachineDirInfo::CMachineDirInfo(CDirInfoThread* pThread, const char* pszDisplayName,
                                 bool bInclMyself, bool bExclDirEnt, uint32_t nAllocUnit)
    : CDirInfo(pThread, nullptr, pszDisplayName, bInclMyself, bExclDirEnt, nAllocUnit, -1) {}

bool CMachineDirInfo::IsFolder() {
    return false;
}

DirInfoKind CMachineDirInfo::GetKind() {
    return DIK_MACHINE;
}

std::string CMachineDirInfo::GetLabel() {
    return std::string();
}

int CMachineDirInfo::Scan() {
    if (m_bScanned) {
        return GetChildCount();
    }
    return ScanDrives(CMountTable::Read());
}

int CMachineDirInfo::ScanDrives(const CMountTable& table) {
    if (!BeginScan()) {
        return GetChildCount();
    }
    int nIndex = 1;
    for (const CMountTable::CEntry& drive : SelectDrives(table)) {
        const std::string& strPath = drive.strMountPoint;
        // A drive that does not answer gets 0: the file sizes.
        const uint32_t nUnit = ResolveAllocUnit(strPath, m_nAllocUnit);
        try {
            AdoptChild(std::make_unique<CDirInfo>(m_pThread, this, strPath.c_str(), m_bInclMyself,
                                                  m_bExclDirEnt, nUnit, nIndex));
        } catch (const CException&) {
            // A drive whose node cannot be made is left out and nIndex stays put, so the numbers
            // have no gap: if the second of three drives fails, the third gets index 2.
            continue;
        } catch (const std::bad_alloc&) {
            continue;
        }
        ++nIndex;
    }
    return GetChildCount();
}
