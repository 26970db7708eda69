/*
 * Browses the local network for SMB services over mDNS and collects their names, addresses and
 * ports. Avahi's poll thread runs the callbacks: a service that appears starts a resolver, whose
 * answer enters m_servers. GetServers, on the caller's thread, waits until the first listing is
 * complete and no resolver is outstanding. m_mutex guards the state both sides share, and
 * m_changed wakes the waiter.
 */
#include "network/CMdnsBrowser.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/thread-watch.h>

struct CMdnsBrowser::CCallbacks {
    static void OnResolve(AvahiServiceResolver* pResolver, AvahiIfIndex, AvahiProtocol,
                          AvahiResolverEvent nEvent, const char* pszName, const char*, const char*,
                          const char*, const AvahiAddress* pAddress, uint16_t nPort,
                          AvahiStringList*, AvahiLookupResultFlags, void* pUser) {
        auto* pThis = static_cast<CMdnsBrowser*>(pUser);
        {
            std::lock_guard lock(pThis->m_mutex);
            if (nEvent == AVAHI_RESOLVER_FOUND && pAddress != nullptr && pszName != nullptr) {
                char szAddress[AVAHI_ADDRESS_STR_MAX];
                avahi_address_snprint(szAddress, sizeof szAddress, pAddress);
                pThis->m_servers[pszName] = CServer{pszName, szAddress, nPort};
            }
            // Failed resolutions count down too, else one server that does not answer would keep
            // GetServers waiting for its full time.
            --pThis->m_nResolving;
        }
        pThis->m_changed.notify_all();
        // One answer is enough; freeing the resolver here keeps it from reporting again and
        // lowering the count twice.
        avahi_service_resolver_free(pResolver);
    }

    static void OnBrowse(AvahiServiceBrowser* pBrowser, AvahiIfIndex nInterface,
                         AvahiProtocol nProtocol, AvahiBrowserEvent nEvent, const char* pszName,
                         const char* pszType, const char* pszDomain, AvahiLookupResultFlags,
                         void* pUser) {
        auto* pThis = static_cast<CMdnsBrowser*>(pUser);
        AvahiClient* pClient = avahi_service_browser_get_client(pBrowser);
        switch (nEvent) {
        case AVAHI_BROWSER_NEW: {
            {
                std::lock_guard lock(pThis->m_mutex);
                // Counted before the resolver exists. With three services announced before
                // ALL_FOR_NOW and none resolved yet, the count is 3 when m_bAllForNow turns true,
                // and the wait goes on until it is back to 0.
                ++pThis->m_nResolving;
            }
            if (avahi_service_resolver_new(
                    pClient, nInterface, nProtocol, pszName, pszType, pszDomain, AVAHI_PROTO_INET,
                    static_cast<AvahiLookupFlags>(0), &OnResolve, pThis) == nullptr) {
                std::lock_guard lock(pThis->m_mutex);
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
        case AVAHI_BROWSER_FAILURE: {
            std::lock_guard lock(pThis->m_mutex);
            // A failed browser will list nothing more, so it ends the wait as a complete listing
            // does.
            pThis->m_bAllForNow = true;
            break;
        }
        default:
            break;
        }
        pThis->m_changed.notify_all();
    }
};

CMdnsBrowser::CMdnsBrowser() {
    m_pPoll = avahi_threaded_poll_new();
    if (m_pPoll == nullptr) {
        return;
    }
    int nError = 0;
    // Without the flag to wait for a daemon, the client fails at once when
    // none runs: the network then has no mDNS container.
    m_pClient = avahi_client_new(avahi_threaded_poll_get(m_pPoll), static_cast<AvahiClientFlags>(0),
                                 nullptr, nullptr, &nError);
    if (m_pClient == nullptr) {
        return;
    }
    m_pBrowser = avahi_service_browser_new(m_pClient, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                                           "_smb._tcp", nullptr, static_cast<AvahiLookupFlags>(0),
                                           &CCallbacks::OnBrowse, this);
    if (m_pBrowser == nullptr || avahi_threaded_poll_start(m_pPoll) < 0) {
        if (m_pBrowser != nullptr) {
            avahi_service_browser_free(m_pBrowser);
            m_pBrowser = nullptr;
        }
        avahi_client_free(m_pClient);
        // A null m_pClient tells GetServers not to wait and the destructor that there is no
        // running poll thread to stop.
        m_pClient = nullptr;
    }
}

CMdnsBrowser::~CMdnsBrowser() {
    if (m_pPoll == nullptr) {
        return;
    }
    if (m_pClient != nullptr) {
        // The thread stops first, so no callback can run while the objects it uses are freed.
        avahi_threaded_poll_stop(m_pPoll);
        // Freeing the client frees its browser and resolvers too.
        avahi_client_free(m_pClient);
    }
    avahi_threaded_poll_free(m_pPoll);
}

std::vector<CMdnsBrowser::CServer> CMdnsBrowser::GetServers(std::chrono::milliseconds nWait) {
    std::unique_lock lock(m_mutex);
    if (m_pClient != nullptr) {
        // On timeout the servers resolved so far are returned. m_bAllForNow stays true, so later
        // calls wait only for resolutions still under way.
        m_changed.wait_for(lock, nWait, [&] { return m_bAllForNow && m_nResolving == 0; });
    }
    std::vector<CServer> servers;
    for (const auto& [strName, server] : m_servers) {
        servers.push_back(server);
    }
    return servers;
}
