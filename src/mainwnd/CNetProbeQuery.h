#pragma once

#include "platform/NetworkAccess.h"
#include "platform/ui/CBackgroundQuery.h"

#include <functional>
#include <string>

class QObject;

// Tries whether a network path ("//server/share...") can be opened, on a
// thread of its own, so that a server that does not answer never holds up
// the window. Nothing ever waits for a probe: one that hangs is left to
// itself, and its answer is dropped when a later request, Clear or the
// owner's end has come first. Used on the receiver's thread.
class CNetProbeQuery {
public:
    // Runs on pReceiver's thread with the path and result of the latest
    // request.
    using Arrived = std::function<void(const std::string& strPath, NetworkAccessResult nResult)>;

    CNetProbeQuery(QObject* pReceiver, Arrived fnArrived);
    CNetProbeQuery(const CNetProbeQuery&) = delete;
    CNetProbeQuery& operator=(const CNetProbeQuery&) = delete;

    // Probes strPath; the answer of an earlier request is dropped. The
    // answer always comes later, never from within this call.
    void Request(const std::string& strPath);
    // Forgets the latest request.
    void Clear();
    // Whether the answer of the latest request is still to come.
    bool IsPending() const { return m_bPending; }

private:
    CBackgroundQuery m_query;
    Arrived m_fnArrived;
    bool m_bPending = false;
};
