/*
 * Sets the end event at construction, since no thread will, and looks up saved volume figures.
 */
#include "engine/CSavedScan.h"

#include "engine/CDirInfo.h"
#include "engine/CSavedDirInfo.h"

CSavedScan::CSavedScan() : CDirInfoThread(0) {
    m_hEndEvent.Set();
}

const CSavedVolume* CSavedScan::FindVolume(CDirInfo* pNode) {
    // The cast yields null both for a missing volume node and for one that is no saved node.
    const auto* pSaved = dynamic_cast<const CSavedDirInfo*>(pNode->GetVolumeNode());
    return pSaved != nullptr ? pSaved->GetSavedVolume() : nullptr;
}
