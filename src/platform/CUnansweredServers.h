#pragma once

#include <mutex>
#include <set>
#include <string>

// The servers that stopped answering during one calculation: once a call to
// a server timed out, the calculation gives that server up, and its further
// calls fail at once instead of each waiting as long again. The calculation
// owns it; the network layer reaches it through the calling thread's
// network wait (SetUnansweredServers).
class CUnansweredServers {
public:
    // Whether strServer ("host" or "host:port") timed out before.
    bool Contains(const std::string& strServer) const;
    void Add(const std::string& strServer);

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_servers;
};
