/*
 * Reads a volume's size, free space, compression and cluster size inside a background query and
 * keeps the answer beside the key it was asked for. A request first drops the earlier state, then
 * starts the query; the arrival stores the figures and calls the owner's function.
 */
#include "mainwnd/CVolumeInfoQuery.h"

#include "engine/FileQueries.h"

namespace {

CVolumeInfoQuery::CFigures QueryFigures(const std::string& strPath) {
    CVolumeInfoQuery::CFigures figures;
    figures.nTotal = GetDiskTotalBytes(strPath);
    // A failed total makes the free space failed too, without asking the volume again.
    figures.nFree =
        figures.nTotal == DISK_BYTES_FAILED ? DISK_BYTES_FAILED : GetDiskFreeBytes(strPath);
    figures.bCompressed = IsCompressedVolume(strPath);
    figures.nCluster = figures.bCompressed ? 0 : GetClusterSize(strPath);
    return figures;
}

// The figures stay unknown, as for a volume that does not answer.
CVolumeInfoQuery::CFigures Unknown() {
    CVolumeInfoQuery::CFigures figures;
    figures.nTotal = figures.nFree = DISK_BYTES_FAILED;
    return figures;
}

} // namespace

CVolumeInfoQuery::CVolumeInfoQuery(QObject* pReceiver, std::function<void()> fnArrived)
    : m_query(pReceiver), m_fnArrived(std::move(fnArrived)) {}

void CVolumeInfoQuery::Request(const void* pKey, const std::string& strPath) {
    Clear();
    m_pKey = pKey;
    m_query.Run([strPath] { return QueryFigures(strPath); }, Unknown(),
                [this](const CFigures& figures) { Arrive(figures); });
}

void CVolumeInfoQuery::Clear() {
    m_pKey = nullptr;
    m_bArrived = false;
    m_query.Cancel();
}

void CVolumeInfoQuery::Arrive(const CFigures& figures) {
    m_figures = figures;
    // Set before the callback, so that GetFigures already returns the new figures inside it.
    m_bArrived = true;
    if (m_fnArrived) {
        m_fnArrived();
    }
}
