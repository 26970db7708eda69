#include "network/CSmbLibrary.h"

#include <dlfcn.h>

namespace {

constexpr const char* kLibraryName = "libsmbclient.so.0";

// Fn is deduced from the member, so the pointer takes the type declared in the library's header;
// dlsym itself checks only the name.
template <typename Fn> bool Resolve(void* pHandle, const char* pszName, Fn& pfn) {
    pfn = reinterpret_cast<Fn>(::dlsym(pHandle, pszName));
    return pfn != nullptr;
}

} // namespace

// The static is initialised once, even when several threads call at the same time. A failure is
// kept as well: a library installed later is not found until the program restarts.
const CSmbLibrary* CSmbLibrary::Get() {
    static const CSmbLibrary* const pLibrary = Load();
    return pLibrary;
}

const CSmbLibrary* CSmbLibrary::Load() {
    void* pHandle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (pHandle == nullptr) {
        return nullptr;
    }
    static CSmbLibrary library;
    CSmbLibrary& l = library;
    const bool bResolved =
        Resolve(pHandle, "smbc_new_context", l.pfnNewContext) &&
        Resolve(pHandle, "smbc_init_context", l.pfnInitContext) &&
        Resolve(pHandle, "smbc_free_context", l.pfnFreeContext) &&
        Resolve(pHandle, "smbc_setDebug", l.pfnSetDebug) &&
        Resolve(pHandle, "smbc_setLogCallback", l.pfnSetLogCallback) &&
        Resolve(pHandle, "smbc_setOptionDebugToStderr", l.pfnSetOptionDebugToStderr) &&
        Resolve(pHandle, "smbc_setOptionFallbackAfterKerberos",
                l.pfnSetOptionFallbackAfterKerberos) &&
        Resolve(pHandle, "smbc_setOptionNoAutoAnonymousLogin",
                l.pfnSetOptionNoAutoAnonymousLogin) &&
        Resolve(pHandle, "smbc_setOptionProtocols", l.pfnSetOptionProtocols) &&
        Resolve(pHandle, "smbc_setOptionUseCCache", l.pfnSetOptionUseCCache) &&
        Resolve(pHandle, "smbc_setOptionUseKerberos", l.pfnSetOptionUseKerberos) &&
        Resolve(pHandle, "smbc_setOptionUserData", l.pfnSetOptionUserData) &&
        Resolve(pHandle, "smbc_getOptionUserData", l.pfnGetOptionUserData) &&
        Resolve(pHandle, "smbc_setFunctionAuthDataWithContext",
                l.pfnSetFunctionAuthDataWithContext) &&
        Resolve(pHandle, "smbc_setFunctionCheckServer", l.pfnSetFunctionCheckServer) &&
        Resolve(pHandle, "smbc_setTimeout", l.pfnSetTimeout) &&
        Resolve(pHandle, "smbc_getFunctionOpendir", l.pfnGetFunctionOpendir) &&
        Resolve(pHandle, "smbc_getFunctionReaddir", l.pfnGetFunctionReaddir) &&
        Resolve(pHandle, "smbc_getFunctionReaddirPlus2", l.pfnGetFunctionReaddirPlus2) &&
        Resolve(pHandle, "smbc_getFunctionClosedir", l.pfnGetFunctionClosedir) &&
        Resolve(pHandle, "smbc_getFunctionStatVFS", l.pfnGetFunctionStatVFS) &&
        Resolve(pHandle, "smbc_getFunctionPurgeCachedServers", l.pfnGetFunctionPurgeCachedServers);
    if (!bResolved) {
        ::dlclose(pHandle);
        return nullptr;
    }
    return &library;
}
