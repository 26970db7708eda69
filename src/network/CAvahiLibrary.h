#pragma once

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/thread-watch.h>

// The mDNS client library, loaded when the network's servers are first
// browsed instead of at the program's start: it brings the message bus
// client and the system's journal and cryptography libraries with it,
// about a megabyte of memory that every calculation of a local folder
// would carry. The library stays loaded until the process ends.
//
// Only the functions the browser calls are resolved; the types and
// constants come from the library's headers.
class CAvahiLibrary {
public:
    // The library; null when it cannot be loaded (not installed), and then
    // no server is found over mDNS.
    static const CAvahiLibrary* Get();

    decltype(&avahi_threaded_poll_new) pfnThreadedPollNew = nullptr;
    decltype(&avahi_threaded_poll_get) pfnThreadedPollGet = nullptr;
    decltype(&avahi_threaded_poll_start) pfnThreadedPollStart = nullptr;
    decltype(&avahi_threaded_poll_stop) pfnThreadedPollStop = nullptr;
    decltype(&avahi_threaded_poll_free) pfnThreadedPollFree = nullptr;
    decltype(&avahi_client_new) pfnClientNew = nullptr;
    decltype(&avahi_client_free) pfnClientFree = nullptr;
    decltype(&avahi_service_browser_new) pfnServiceBrowserNew = nullptr;
    decltype(&avahi_service_browser_get_client) pfnServiceBrowserGetClient = nullptr;
    decltype(&avahi_service_browser_free) pfnServiceBrowserFree = nullptr;
    decltype(&avahi_service_resolver_new) pfnServiceResolverNew = nullptr;
    decltype(&avahi_service_resolver_free) pfnServiceResolverFree = nullptr;
    decltype(&avahi_address_snprint) pfnAddressSnprint = nullptr;

private:
    CAvahiLibrary() = default;
    // Loads the library and resolves every function; null when any fails.
    static const CAvahiLibrary* Load();
};
