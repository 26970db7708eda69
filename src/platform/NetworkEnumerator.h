#pragma once

#include <cstdint>
#include <functional>

class CUnansweredServers;

// Enumeration of network resources (workgroups, servers, shares), in the
// shape the engine's network nodes expect: open a container, read its
// records in batches into a caller's buffer, close.

// Scope, type and usage of an enumeration and of a record.
constexpr uint32_t RESOURCE_GLOBALNET = 2;
constexpr uint32_t RESOURCETYPE_DISK = 1;
constexpr uint32_t RESOURCEUSAGE_CONNECTABLE = 1;
constexpr uint32_t RESOURCEUSAGE_CONTAINER = 2;

// Display types of a record.
constexpr uint32_t RESOURCEDISPLAYTYPE_GENERIC = 0;
constexpr uint32_t RESOURCEDISPLAYTYPE_DOMAIN = 1;
constexpr uint32_t RESOURCEDISPLAYTYPE_SERVER = 2;
constexpr uint32_t RESOURCEDISPLAYTYPE_SHARE = 3;
constexpr uint32_t RESOURCEDISPLAYTYPE_FILE = 4;
constexpr uint32_t RESOURCEDISPLAYTYPE_GROUP = 5;
constexpr uint32_t RESOURCEDISPLAYTYPE_NETWORK = 6;
constexpr uint32_t RESOURCEDISPLAYTYPE_ROOT = 7;
constexpr uint32_t RESOURCEDISPLAYTYPE_SHAREADMIN = 8;
constexpr uint32_t RESOURCEDISPLAYTYPE_DIRECTORY = 9;
constexpr uint32_t RESOURCEDISPLAYTYPE_TREE = 10;

// Results of Enumerate.
constexpr uint32_t NO_ERROR = 0;
constexpr uint32_t ERROR_NO_MORE_ITEMS = 259;
constexpr uint32_t ERROR_MORE_DATA = 234;

// One resource record: the eight fields. The strings of a record read by
// Enumerate point into the caller's buffer, or are null.
struct CNetResource {
    uint32_t dwScope = 0;
    uint32_t dwType = 0;
    uint32_t dwDisplayType = 0;
    uint32_t dwUsage = 0;
    char* lpLocalName = nullptr;
    char* lpRemoteName = nullptr; // "//server" for a server, "//server/share" for a share
    char* lpComment = nullptr;
    char* lpProvider = nullptr;
};

class INetworkEnumerator {
public:
    virtual ~INetworkEnumerator() = default;
    // Opens the enumeration of a container (null: the top of the network);
    // null when it cannot be opened.
    virtual void* OpenEnum(uint32_t dwScope, uint32_t dwType, uint32_t dwUsage,
                           const CNetResource* pContainer) = 0;
    // Writes as many of the next records as fit (at most nCount; 0xFFFFFFFF
    // for no limit) at the start of the buffer, their strings after them,
    // and sets nCount to their number. NO_ERROR with at least one record,
    // ERROR_NO_MORE_ITEMS at the end, any other value on an error.
    virtual uint32_t EnumResource(void* hEnum, uint32_t& nCount, void* pBuffer,
                                  uint32_t nBufferSize) = 0;
    virtual void CloseEnum(void* hEnum) = 0;
};

// The enumerator in use. Until one is installed it opens nothing, so the
// network shows no resources, quietly.
INetworkEnumerator& GetNetworkEnumerator();
// Installs an enumerator (null restores the one that opens nothing).
void SetNetworkEnumerator(INetworkEnumerator* pEnumerator);

// What the network waits of a thread (enumerations, a share's volume
// figures) ask whether to go on: a calculation sets its stop check here
// around each of its network steps, so that a stop ends the wait at once
// (an enumeration then shows what was found before, a volume query fails).
// Per thread; returns the one set before.
using NetworkWaitContinue = std::function<bool()>;
NetworkWaitContinue SetNetworkWaitContinue(NetworkWaitContinue fnContinue);
// False once the check set on this thread says to stop; true without one.
bool ShouldNetworkWaitContinue();
// The servers a thread's network waits have given up (those of the
// calculation the thread works for): a call to one of them fails at once,
// and a call that times out adds its server. Per thread, like the check
// above; null (the default) gives up no server. Returns the one set before.
CUnansweredServers* SetUnansweredServers(CUnansweredServers* pServers);
CUnansweredServers* GetUnansweredServers();
