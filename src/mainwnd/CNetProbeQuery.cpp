/*
 * Runs the network access object's Probe as a path query that falls back to kUnreachable.
 */
#include "mainwnd/CNetProbeQuery.h"

namespace {

NetworkAccessResult Probe(const std::string& strPath) {
    return GetNetworkAccess().Probe(strPath);
}

} // namespace

CNetProbeQuery::CNetProbeQuery(QObject* pReceiver, Arrived fnArrived)
    : CPathQuery(pReceiver, &Probe, NetworkAccessResult::kUnreachable, std::move(fnArrived)) {}
