#pragma once

#include "platform/NetworkEnumerator.h"

class CDirInfoThread;

// While it lives, the network waits of the calling thread (enumerations,
// listings, volume figures of shares) end as soon as the calculation
// pThread is asked to stop, and give up at once a server that timed out
// before in that calculation; without a thread it changes nothing. What was
// set before comes back when it ends.
class CNetworkWaitScope {
public:
    explicit CNetworkWaitScope(CDirInfoThread* pThread);
    CNetworkWaitScope(const CNetworkWaitScope&) = delete;
    CNetworkWaitScope& operator=(const CNetworkWaitScope&) = delete;
    ~CNetworkWaitScope();

private:
    NetworkWaitContinue m_fnPrevious;
    CUnansweredServers* m_pPreviousServers = nullptr;
    bool m_bSet = false;
};
