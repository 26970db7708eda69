/*
 * Keeps one process-wide access behind an atomic pointer that starts at a built-in object reaching
 * nothing, so callers get a usable reference before any installation.
 */
#include "platform/NetworkAccess.h"

#include "platform/ShareReader.h"

#include <atomic>

namespace {

// The access until a network layer exists: nothing is reachable.
class CNullNetworkAccess final : public INetworkAccess {
public:
    NetworkAccessResult Probe(const std::string&) override {
        return NetworkAccessResult::kUnreachable;
    }
    bool IsLoginRefused(const std::string&) override { return false; }
    bool IsUnanswered(const std::string&) override { return false; }
    void SetLogin(const std::string&, const CNetworkLogin&) override {}
    void SetNamedServers(const std::vector<std::string>&) override {}
};

CNullNetworkAccess g_nullAccess;
std::atomic<INetworkAccess*> g_pAccess{&g_nullAccess};

} // namespace

INetworkAccess& GetNetworkAccess() {
    return *g_pAccess.load();
}

void SetNetworkAccess(INetworkAccess* pAccess) {
    // The object is not owned here, so it must outlive the references handed out.
    g_pAccess.store(pAccess != nullptr ? pAccess : &g_nullAccess);
}

std::string GetServerOfPath(const std::string& strPath) {
    if (!IsNetworkPath(strPath)) {
        return std::string();
    }
    // The search skips the leading separators: "//srv/share" has its next one at 5, giving 5 - 2 =
    // 3 characters, "srv".
    const size_t nEnd = strPath.find('/', 2);
    return strPath.substr(2, nEnd == std::string::npos ? std::string::npos : nEnd - 2);
}
