#include "mainwnd/CNetProbeQuery.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <system_error>
#include <thread>

// What a probing thread shares with its owner: the owner until it ends.
struct CNetProbeQuery::CShared {
    std::mutex mutex;
    CNetProbeQuery* pOwner = nullptr;
    QObject* pReceiver = nullptr;

    // Hands the result to the owner on the receiver's thread, if the owner
    // is still there by then.
    static void Post(const std::shared_ptr<CShared>& pShared, uint64_t nSerial,
                     const std::string& strPath, NetworkAccessResult nResult) {
        std::lock_guard lock(pShared->mutex);
        if (pShared->pOwner == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            pShared->pReceiver,
            [pShared, nSerial, strPath, nResult] {
                if (pShared->pOwner != nullptr) {
                    pShared->pOwner->Arrive(nSerial, strPath, nResult);
                }
            },
            Qt::QueuedConnection);
    }
};

CNetProbeQuery::CNetProbeQuery(QObject* pReceiver, Arrived fnArrived)
    : m_pShared(std::make_shared<CShared>()), m_fnArrived(std::move(fnArrived)) {
    m_pShared->pOwner = this;
    m_pShared->pReceiver = pReceiver;
}

CNetProbeQuery::~CNetProbeQuery() {
    std::lock_guard lock(m_pShared->mutex);
    m_pShared->pOwner = nullptr;
}

void CNetProbeQuery::Request(const std::string& strPath) {
    const uint64_t nSerial = ++m_nSerial;
    m_bPending = true;
    std::shared_ptr<CShared> pShared = m_pShared;
    try {
        std::thread([pShared, nSerial, strPath] {
            CShared::Post(pShared, nSerial, strPath, GetNetworkAccess().Probe(strPath));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the path counts as unreachable.
        CShared::Post(pShared, nSerial, strPath, NetworkAccessResult::kUnreachable);
    }
}

void CNetProbeQuery::Clear() {
    ++m_nSerial;
    m_bPending = false;
}

void CNetProbeQuery::Arrive(uint64_t nSerial, const std::string& strPath,
                            NetworkAccessResult nResult) {
    if (nSerial != m_nSerial) {
        return;
    }
    m_bPending = false;
    if (m_fnArrived) {
        m_fnArrived(strPath, nResult);
    }
}
