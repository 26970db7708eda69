#include "mainwnd/CNetProbeQuery.h"

CNetProbeQuery::CNetProbeQuery(QObject* pReceiver, Arrived fnArrived)
    : m_query(pReceiver), m_fnArrived(std::move(fnArrived)) {}

void CNetProbeQuery::Request(const std::string& strPath) {
    Clear();
    m_bPending = true;
    // Without a thread or memory the path counts as unreachable.
    m_query.Run([strPath] { return GetNetworkAccess().Probe(strPath); },
                NetworkAccessResult::kUnreachable,
                [this, strPath](NetworkAccessResult nResult) {
                    m_bPending = false;
                    if (m_fnArrived) {
                        m_fnArrived(strPath, nResult);
                    }
                });
}

void CNetProbeQuery::Clear() {
    m_query.Cancel();
    m_bPending = false;
}
