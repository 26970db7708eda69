/*
 * Installs a calculation's stop check and unanswered servers for network waits, then restores the
 * previous pair on destruction, so nested scopes must end in reverse order.
 */
#include "engine/CNetworkWaitScope.h"

#include "engine/CDirInfoThread.h"

#include <utility>

CNetworkWaitScope::CNetworkWaitScope(CDirInfoThread* pThread) {
    if (pThread != nullptr) {
        m_fnPrevious = SetNetworkWaitContinue([pThread] { return pThread->ShouldContinue(); });
        m_pPreviousServers = SetUnansweredServers(&pThread->GetUnansweredServers());
        m_bSet = true;
    }
}

CNetworkWaitScope::~CNetworkWaitScope() {
    if (m_bSet) {
        SetNetworkWaitContinue(std::move(m_fnPrevious));
        SetUnansweredServers(m_pPreviousServers);
    }
}
