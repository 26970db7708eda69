#pragma once

#include <libsmbclient.h>

// The SMB client library, loaded when the network is first used instead of
// at the program's start: it brings about a hundred libraries with it,
// whose loading would cost every calculation of a local folder time and
// memory. The library stays loaded until the process ends.
//
// Only the functions the network layer calls are resolved; the types and
// constants come from the library's header.
class CSmbLibrary {
public:
    // The library; null when it cannot be loaded (not installed), and then
    // the network reaches nothing.
    static const CSmbLibrary* Get();

    decltype(&smbc_new_context) pfnNewContext = nullptr;
    decltype(&smbc_init_context) pfnInitContext = nullptr;
    decltype(&smbc_free_context) pfnFreeContext = nullptr;
    decltype(&smbc_setDebug) pfnSetDebug = nullptr;
    decltype(&smbc_setLogCallback) pfnSetLogCallback = nullptr;
    decltype(&smbc_setOptionDebugToStderr) pfnSetOptionDebugToStderr = nullptr;
    decltype(&smbc_setOptionFallbackAfterKerberos) pfnSetOptionFallbackAfterKerberos = nullptr;
    decltype(&smbc_setOptionNoAutoAnonymousLogin) pfnSetOptionNoAutoAnonymousLogin = nullptr;
    decltype(&smbc_setOptionProtocols) pfnSetOptionProtocols = nullptr;
    decltype(&smbc_setOptionUseCCache) pfnSetOptionUseCCache = nullptr;
    decltype(&smbc_setOptionUseKerberos) pfnSetOptionUseKerberos = nullptr;
    decltype(&smbc_setOptionUserData) pfnSetOptionUserData = nullptr;
    decltype(&smbc_getOptionUserData) pfnGetOptionUserData = nullptr;
    decltype(&smbc_setFunctionAuthDataWithContext) pfnSetFunctionAuthDataWithContext = nullptr;
    decltype(&smbc_setFunctionCheckServer) pfnSetFunctionCheckServer = nullptr;
    decltype(&smbc_setTimeout) pfnSetTimeout = nullptr;
    decltype(&smbc_getFunctionOpendir) pfnGetFunctionOpendir = nullptr;
    decltype(&smbc_getFunctionReaddir) pfnGetFunctionReaddir = nullptr;
    decltype(&smbc_getFunctionReaddirPlus2) pfnGetFunctionReaddirPlus2 = nullptr;
    decltype(&smbc_getFunctionClosedir) pfnGetFunctionClosedir = nullptr;
    decltype(&smbc_getFunctionStatVFS) pfnGetFunctionStatVFS = nullptr;
    decltype(&smbc_getFunctionPurgeCachedServers) pfnGetFunctionPurgeCachedServers = nullptr;

private:
    CSmbLibrary() = default;
    // Loads the library and resolves every function; null when any fails.
    static const CSmbLibrary* Load();
};
