#pragma once

#include "platform/NetworkEnumerator.h"

class CDirInfoThread;

// While it lives, the network waits of the calling thread (enumerations,
// volume figures of shares) end as soon as the calculation pThread is asked
// to stop; without a thread it changes nothing. The check set before comes
// back when it ends.
class CNetworkWaitScope {
public:
    explicit CNetworkWaitScope(CDirInfoThread* pThread);
    CNetworkWaitScope(const CNetworkWaitScope&) = delete;
    CNetworkWaitScope& operator=(const CNetworkWaitScope&) = delete;
    ~CNetworkWaitScope();

private:
    NetworkWaitContinue m_fnPrevious;
    bool m_bSet = false;
};
