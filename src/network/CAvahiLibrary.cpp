/*
 * Loads the mDNS client library at run time and fills one static table with its function
 * addresses. Callers get either the complete table or null. The first answer is kept, a null too,
 * so a failed load is not tried again in this process.
 */
#include "network/CAvahiLibrary.h"

#include <dlfcn.h>

namespace {

// The client library; the common one it depends on (the poll, addresses)
// is loaded with it, and its functions are found through the same handle.
constexpr const char* kLibraryName = "libavahi-client.so.3";

template <typename Fn> bool Resolve(void* pHandle, const char* pszName, Fn& pfn) {
    pfn = reinterpret_cast<Fn>(::dlsym(pHandle, pszName));
    return pfn != nullptr;
}

} // namespace

const CAvahiLibrary* CAvahiLibrary::Get() {
    // The language makes concurrent first callers wait for a single Load.
    static const CAvahiLibrary* const pLibrary = Load();
    return pLibrary;
}

const CAvahiLibrary* CAvahiLibrary::Load() {
    // RTLD_NOW binds the library's symbols here, so a missing one fails the load and not a later
    // call.
    void* pHandle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (pHandle == nullptr) {
        return nullptr;
    }
    static CAvahiLibrary library;
    CAvahiLibrary& l = library;
    // The chain stops at the first missing name and may leave the table partly filled; the null
    // result keeps it from the callers.
    const bool bResolved =
        Resolve(pHandle, "avahi_threaded_poll_new", l.pfnThreadedPollNew) &&
        Resolve(pHandle, "avahi_threaded_poll_get", l.pfnThreadedPollGet) &&
        Resolve(pHandle, "avahi_threaded_poll_start", l.pfnThreadedPollStart) &&
        Resolve(pHandle, "avahi_threaded_poll_stop", l.pfnThreadedPollStop) &&
        Resolve(pHandle, "avahi_threaded_poll_free", l.pfnThreadedPollFree) &&
        Resolve(pHandle, "avahi_client_new", l.pfnClientNew) &&
        Resolve(pHandle, "avahi_client_free", l.pfnClientFree) &&
        Resolve(pHandle, "avahi_service_browser_new", l.pfnServiceBrowserNew) &&
        Resolve(pHandle, "avahi_service_browser_get_client", l.pfnServiceBrowserGetClient) &&
        Resolve(pHandle, "avahi_service_browser_free", l.pfnServiceBrowserFree) &&
        Resolve(pHandle, "avahi_service_resolver_new", l.pfnServiceResolverNew) &&
        Resolve(pHandle, "avahi_service_resolver_free", l.pfnServiceResolverFree) &&
        Resolve(pHandle, "avahi_address_snprint", l.pfnAddressSnprint);
    if (!bResolved) {
        ::dlclose(pHandle);
        return nullptr;
    }
    // The handle stays open, since the table points into the loaded library.
    return &library;
}
