/*
 * Holds the process-wide enumerator in an atomic pointer, with a fallback that opens nothing, and
 * beside it two per-thread slots that network waits consult: a check whether to go on and a list
 * of servers given up. Both setters return the former value, so a caller can put it back when its
 * step ends.
 */
#include "platform/NetworkEnumerator.h"

#include <atomic>

namespace {

// The platform's enumeration until a network layer exists: nothing opens.
class CNullNetworkEnumerator : public INetworkEnumerator {
public:
    void* OpenEnum(uint32_t, uint32_t, uint32_t, const CNetResource*) override { return nullptr; }
    uint32_t EnumResource(void*, uint32_t& nCount, void*, uint32_t) override {
        nCount = 0;
        return ERROR_NO_MORE_ITEMS;
    }
    void CloseEnum(void*) override {}
};

CNullNetworkEnumerator g_nullEnumerator;
std::atomic<INetworkEnumerator*> g_pEnumerator{&g_nullEnumerator};
thread_local NetworkWaitContinue t_fnContinue;
thread_local CUnansweredServers* t_pUnanswered = nullptr;

} // namespace

INetworkEnumerator& GetNetworkEnumerator() {
    return *g_pEnumerator.load();
}

void SetNetworkEnumerator(INetworkEnumerator* pEnumerator) {
    g_pEnumerator.store(pEnumerator != nullptr ? pEnumerator : &g_nullEnumerator);
}

NetworkWaitContinue SetNetworkWaitContinue(NetworkWaitContinue fnContinue) {
    // The old check is moved out first, since the assignment below would destroy it.
    NetworkWaitContinue fnPrevious = std::move(t_fnContinue);
    t_fnContinue = std::move(fnContinue);
    return fnPrevious;
}

bool ShouldNetworkWaitContinue() {
    // An empty function counts as "go on"; calling it would throw.
    return !t_fnContinue || t_fnContinue();
}

CUnansweredServers* SetUnansweredServers(CUnansweredServers* pServers) {
    CUnansweredServers* pPrevious = t_pUnanswered;
    t_pUnanswered = pServers;
    return pPrevious;
}

CUnansweredServers* GetUnansweredServers() {
    return t_pUnanswered;
}
