/*
 * Browses for SMB services on avahi's poll thread and keeps the resolved ones in a map by service
 * name. A new service starts a resolver, whose answer stores the address and port; a removal
 * erases the entry. The callbacks and GetServers share the map, the count of open resolvers and
 * the first-answers flag under m_mutex, and m_changed wakes the waiting caller.
 */
#include "network/CMdnsBrowser.h"

#include "network/CAvahiLibrary.h"

struct CMdnsBrowser::CCallbacks {
    static void OnResolve(AvahiServiceResolver* pResolver, AvahiIfIndex, AvahiProtocol,
                          AvahiResolverEvent nEvent, const char* pszName, const char*, const char*,
                          const char*, const AvahiAddress* pAddress, uint16_t nPort,
                          AvahiStringList*, AvahiLookupResultFlags, void* pUser) {
        auto* pThis = static_cast<CMdnsBrowser*>(pUser);
        const CAvahiLibrary* pLib = CAvahiLibrary::Get();
        {
            std::lock_guard lock(pThis->m_mutex);
            if (nEvent == AVAHI_RESOLVER_FOUND && pAddress != nullptr && pszName != nullptr) {
                char szAddress[AVAHI_ADDRESS_STR_MAX];
                pLib->pfnAddressSnprint(szAddress, sizeof szAddress, pAddress);
                // One address is kept for a name: a service resolved again, say on a second
                // interface, overwrites the earlier entry.
                pThis->m_servers[pszName] = CServer{pszName, szAddress, nPort};
            }
            // Lowered after a failed resolve too; otherwise GetServers would wait its full time.
            --pThis->m_nResolving;
        }
        pThis->m_changed.notify_all();
        // One answer is enough, so the resolver is freed in its own callback.
        pLib->pfnServiceResolverFree(pResolver);
    }

    static void OnBrowse(AvahiServiceBrowser* pBrowser, AvahiIfIndex nInterface,
                         AvahiProtocol nProtocol, AvahiBrowserEvent nEvent, const char* pszName,
                         const char* pszType, const char* pszDomain, AvahiLookupResultFlags,
                         void* pUser) {
        auto* pThis = static_cast<CMdnsBrowser*>(pUser);
        const CAvahiLibrary* pLib = CAvahiLibrary::Get();
        AvahiClient* pClient = pLib->pfnServiceBrowserGetClient(pBrowser);
        switch (nEvent) {
        case AVAHI_BROWSER_NEW: {
            {
                std::lock_guard lock(pThis->m_mutex);
                // Counted before the resolver exists, so that GetServers cannot miss one that is
                // pending.
                ++pThis->m_nResolving;
            }
            if (pLib->pfnServiceResolverNew(
                    pClient, nInterface, nProtocol, pszName, pszType, pszDomain, AVAHI_PROTO_INET,
                    static_cast<AvahiLookupFlags>(0), &OnResolve, pThis) == nullptr) {
                std::lock_guard lock(pThis->m_mutex);
                // No resolver means no OnResolve, so the count is taken back here.
                --pThis->m_nResolving;
            }
            break;
        }
        case AVAHI_BROWSER_REMOVE: {
            std::lock_guard lock(pThis->m_mutex);
            pThis->m_servers.erase(pszName);
            break;
        }
        case AVAHI_BROWSER_ALL_FOR_NOW:
        // A failure ends the first answers as well, so that nobody waits for a browser that has
        // given up.
        case AVAHI_BROWSER_FAILURE: {
            std::lock_guard lock(pThis->m_mutex);
            pThis->m_bAllForNow = true;
            break;
        }
        default:
            break;
        }
        pThis->m_changed.notify_all();
    }
};

// An early return leaves m_pClient null, the sign of a browser that is not running; a poll already
// made stays for the destructor to free.
CMdnsBrowser::CMdnsBrowser() {
    m_pLib = CAvahiLibrary::Get();
    if (m_pLib == nullptr) {
        return;
    }
    m_pPoll = m_pLib->pfnThreadedPollNew();
    if (m_pPoll == nullptr) {
        return;
    }
    int nError = 0;
    // Without the flag to wait for a daemon, the client fails at once when
    // none runs: the network then has no mDNS container.
    m_pClient = m_pLib->pfnClientNew(m_pLib->pfnThreadedPollGet(m_pPoll),
                                     static_cast<AvahiClientFlags>(0), nullptr, nullptr, &nError);
    if (m_pClient == nullptr) {
        return;
    }
    m_pBrowser = m_pLib->pfnServiceBrowserNew(
        m_pClient, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, "_smb._tcp", nullptr,
        static_cast<AvahiLookupFlags>(0), &CCallbacks::OnBrowse, this);
    // No callback runs before the poll starts, so after a failure browser and client can be freed
    // without stopping it.
    if (m_pBrowser == nullptr || m_pLib->pfnThreadedPollStart(m_pPoll) < 0) {
        if (m_pBrowser != nullptr) {
            m_pLib->pfnServiceBrowserFree(m_pBrowser);
            m_pBrowser = nullptr;
        }
        m_pLib->pfnClientFree(m_pClient);
        m_pClient = nullptr;
    }
}

CMdnsBrowser::~CMdnsBrowser() {
    if (m_pPoll == nullptr) {
        return;
    }
    // A client is kept only when the poll's thread has started. Stopping waits for that thread, so
    // no callback runs while the client is freed.
    if (m_pClient != nullptr) {
        m_pLib->pfnThreadedPollStop(m_pPoll);
        // Freeing the client frees its browser and resolvers too.
        m_pLib->pfnClientFree(m_pClient);
    }
    m_pLib->pfnThreadedPollFree(m_pPoll);
}

std::vector<CMdnsBrowser::CServer> CMdnsBrowser::GetServers(std::chrono::milliseconds nWait) {
    std::unique_lock lock(m_mutex);
    if (m_pClient != nullptr) {
        // On a timeout the servers found so far are returned.
        m_changed.wait_for(lock, nWait, [&] { return m_bAllForNow && m_nResolving == 0; });
    }
    std::vector<CServer> servers;
    for (const auto& [strName, server] : m_servers) {
        servers.push_back(server);
    }
    return servers;
}
