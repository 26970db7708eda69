/*
 * Each request runs its blocking volume calls on a detached thread and posts the figures back to
 * the receiver's thread as a queued call. A shared block outlives the owner for threads still
 * under way, and a serial number picks out the answer to the latest request.
 */
#include "mainwnd/CVolumeInfoQuery.h"

#include "engine/FileQueries.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <system_error>
#include <thread>

// What a query thread shares with its owner: the owner until it ends.
struct CVolumeInfoQuery::CShared {
    std::mutex mutex;
    CVolumeInfoQuery* pOwner = nullptr;
    QObject* pReceiver = nullptr;
};

namespace {

CVolumeInfoQuery::CFigures QueryFigures(const std::string& strPath) {
    CVolumeInfoQuery::CFigures figures;
    figures.nTotal = GetDiskTotalBytes(strPath);
    // A volume that failed to give its total is not asked for its free space; both then read
    // DISK_BYTES_FAILED.
    figures.nFree =
        figures.nTotal == DISK_BYTES_FAILED ? DISK_BYTES_FAILED : GetDiskFreeBytes(strPath);
    figures.bCompressed = IsCompressedVolume(strPath);
    figures.nCluster = figures.bCompressed ? 0 : GetClusterSize(strPath);
    return figures;
}

} // namespace

CVolumeInfoQuery::CVolumeInfoQuery(QObject* pReceiver, std::function<void()> fnArrived)
    : m_pShared(std::make_shared<CShared>()), m_fnArrived(std::move(fnArrived)) {
    m_pShared->pOwner = this;
    m_pShared->pReceiver = pReceiver;
}

CVolumeInfoQuery::~CVolumeInfoQuery() {
    std::lock_guard lock(m_pShared->mutex);
    m_pShared->pOwner = nullptr;
}

void CVolumeInfoQuery::Request(const void* pKey, const std::string& strPath) {
    m_pKey = pKey;
    m_bArrived = false;
    const uint64_t nSerial = ++m_nSerial;
    std::shared_ptr<CShared> pShared = m_pShared;
    try {
        std::thread([pShared, nSerial, strPath] {
            const CFigures figures = QueryFigures(strPath);
            // The lock is held until the call is posted, so the destructor cannot clear the owner
            // between the check and the post.
            std::lock_guard lock(pShared->mutex);
            if (pShared->pOwner == nullptr) {
                return;
            }
            QMetaObject::invokeMethod(
                pShared->pReceiver,
                [pShared, nSerial, figures] {
                    if (pShared->pOwner != nullptr) {
                        pShared->pOwner->Arrive(nSerial, figures);
                    }
                },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the figures stay unknown, as for a volume
        // that does not answer.
        CFigures figures;
        figures.nTotal = figures.nFree = DISK_BYTES_FAILED;
        // Here m_fnArrived runs inside Request, before it returns, not through the event queue.
        Arrive(nSerial, figures);
    }
}

void CVolumeInfoQuery::Clear() {
    m_pKey = nullptr;
    m_bArrived = false;
    // A new serial with no query behind it: an answer numbered 4 that arrives after the count went
    // to 5 is dropped in Arrive.
    ++m_nSerial;
}

void CVolumeInfoQuery::Arrive(uint64_t nSerial, const CFigures& figures) {
    if (nSerial != m_nSerial) {
        return;
    }
    m_figures = figures;
    m_bArrived = true;
    if (m_fnArrived) {
        m_fnArrived();
    }
}
