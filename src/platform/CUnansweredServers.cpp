#include "platform/CUnansweredServers.h"

bool CUnansweredServers::Contains(const std::string& strServer) const {
    std::lock_guard lock(m_mutex);
    return m_servers.contains(strServer);
}

void CUnansweredServers::Add(const std::string& strServer) {
    std::lock_guard lock(m_mutex);
    m_servers.insert(strServer);
}
