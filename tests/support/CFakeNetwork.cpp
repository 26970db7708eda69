/*
 * Plays the network for tests by answering enumeration, probe and login calls from a list of
 * workgroups in memory. A listing starts in OpenEnum, which collects its records at once;
 * EnumResource then hands them out one per call, and CloseEnum frees them. OpenEnum and Probe
 * share the admission check, which depends on the logins given to SetLogin, and both can be made
 * to wait between Hold and Release. One mutex guards the state, and one condition variable reports
 * both a release and the end of a wait.
 */
#include "support/CFakeNetwork.h"

#include <chrono>
#include <cstring>
#include <new>

using namespace std::chrono_literals;

CFakeNetwork::CFakeNetwork(std::vector<CWorkgroup> workgroups)
    : m_workgroups(std::move(workgroups)) {
    // Registered in the body, when the members are already built and a call can be answered.
    SetNetworkEnumerator(this);
    SetNetworkAccess(this);
}

CFakeNetwork::~CFakeNetwork() {
    // Unregistered first, so that no new call is sent here while the held ones are let go.
    SetNetworkEnumerator(nullptr);
    SetNetworkAccess(nullptr);
    Release();
    // A reading that was held ends before the network goes.
    std::unique_lock lock(m_mutex);
    m_cond.wait_for(lock, 10s, [this] { return m_nHeld == 0; });
    // Enumerations still open are freed here; CloseEnum has taken the closed ones out of the set.
    for (CEnum* pEnum : m_enums) {
        delete pEnum;
    }
}

void CFakeNetwork::Hold(const std::string& strPath) {
    std::lock_guard lock(m_mutex);
    // One path is held at a time: a second Hold replaces the first, and an empty path holds
    // nothing.
    m_strHeld = strPath;
}

void CFakeNetwork::Release() {
    {
        // The inner block gives up the lock before the notification, so the woken threads can take
        // it at once.
        std::lock_guard lock(m_mutex);
        m_strHeld.clear();
    }
    m_cond.notify_all();
}

int CFakeNetwork::HeldCount() {
    std::lock_guard lock(m_mutex);
    return m_nHeld;
}

std::vector<std::string> CFakeNetwork::Probes() {
    std::lock_guard lock(m_mutex);
    return m_probes;
}

std::vector<std::pair<std::string, CNetworkLogin>> CFakeNetwork::Logins() {
    std::lock_guard lock(m_mutex);
    return m_loginCalls;
}

std::vector<std::vector<std::string>> CFakeNetwork::NamedServerLists() {
    std::lock_guard lock(m_mutex);
    return m_namedServerLists;
}

void CFakeNetwork::WaitIfHeld(std::unique_lock<std::mutex>& lock, const std::string& strPath) {
    if (m_strHeld.empty() || m_strHeld != strPath) {
        return;
    }
    ++m_nHeld;
    // Waiting frees the mutex, so HeldCount, Release and calls on other paths go on meanwhile.
    // After 10 seconds the call proceeds anyway.
    m_cond.wait_for(lock, 10s, [&] { return m_strHeld != strPath; });
    --m_nHeld;
    // Tells the destructor, which waits on the same condition for the count to reach zero.
    m_cond.notify_all();
}

const CFakeNetwork::CServer* CFakeNetwork::FindServer(const std::string& strServer) const {
    for (const CWorkgroup& workgroup : m_workgroups) {
        for (const CServer& server : workgroup.servers) {
            if (server.strName == strServer) {
                // The pointer stays valid after the lock is gone, because m_workgroups does not
                // change after construction.
                return &server;
            }
        }
    }
    return nullptr;
}

// Needs the lock. Only the password is compared, not the user name. A refusal stays recorded until
// a later check succeeds; SetLogin alone does not clear it.
bool CFakeNetwork::Admits(const CServer& server) {
    const auto it = m_logins.find(server.strName);
    const bool bAdmitted = server.strPassword.empty() ||
                           (it != m_logins.end() && it->second.strPassword == server.strPassword);
    if (bAdmitted) {
        m_refused.erase(server.strName);
    } else {
        m_refused.insert(server.strName);
    }
    return bAdmitted;
}

void* CFakeNetwork::OpenEnum(uint32_t, uint32_t, uint32_t, const CNetResource* pContainer) {
    std::unique_lock lock(m_mutex);
    const std::string strRemote = pContainer != nullptr && pContainer->lpRemoteName != nullptr
                                      ? pContainer->lpRemoteName
                                      : "";
    WaitIfHeld(lock, strRemote);
    auto pEnum = std::make_unique<CEnum>();
    // The container picks the level: none lists workgroups, a server path lists shares, and any
    // other name is taken as a workgroup. An unknown workgroup gives an empty enumeration, not
    // null.
    if (pContainer == nullptr) {
        for (const CWorkgroup& workgroup : m_workgroups) {
            pEnum->records.push_back(
                {RESOURCEDISPLAYTYPE_DOMAIN, RESOURCEUSAGE_CONTAINER, workgroup.strName, ""});
        }
    } else if (const std::string strServer = GetServerOfPath(strRemote); !strServer.empty()) {
        const CServer* pServer = FindServer(strServer);
        if (pServer == nullptr || pServer->bUnreachable || pServer->bSilent) {
            return nullptr;
        }
        if (!Admits(*pServer)) {
            return nullptr;
        }
        for (const CShare& share : pServer->shares) {
            pEnum->records.push_back({RESOURCEDISPLAYTYPE_SHARE, RESOURCEUSAGE_CONNECTABLE,
                                      strRemote + "/" + share.strName, share.strComment});
        }
    } else {
        for (const CWorkgroup& workgroup : m_workgroups) {
            if (workgroup.strName != strRemote) {
                continue;
            }
            for (const CServer& server : workgroup.servers) {
                pEnum->records.push_back({RESOURCEDISPLAYTYPE_SERVER, RESOURCEUSAGE_CONTAINER,
                                          "//" + server.strName, server.strComment});
            }
        }
    }
    // The set owns the enumeration from here on. Inserting before the release keeps it from
    // leaking if the insertion throws.
    m_enums.insert(pEnum.get());
    return pEnum.release();
}

uint32_t CFakeNetwork::EnumResource(void* hEnum, uint32_t& nCount, void* pBuffer,
                                    uint32_t nBufferSize) {
    std::lock_guard lock(m_mutex);
    auto* pEnum = static_cast<CEnum*>(hEnum);
    // The handle is looked up before it is dereferenced, so a closed one just ends the listing.
    if (m_enums.count(pEnum) == 0 || pEnum->nNext >= pEnum->records.size()) {
        nCount = 0;
        return ERROR_NO_MORE_ITEMS;
    }
    // One record per call, its strings after it.
    const CRecord& record = pEnum->records[pEnum->nNext];
    const size_t nNeeded =
        sizeof(CNetResource) + record.strRemote.size() + 1 + record.strComment.size() + 1;
    // nNext stays put, so a retry with a larger buffer gets the same record.
    if (nNeeded > nBufferSize || nCount == 0) {
        nCount = 0;
        return ERROR_MORE_DATA;
    }
    auto* pBytes = static_cast<char*>(pBuffer);
    auto* pRecord = new (pBytes) CNetResource;
    char* pString = pBytes + sizeof(CNetResource);
    // Copies a string with its terminator behind the record and returns its place there, so the
    // pointers last as long as the caller's buffer.
    auto put = [&](const std::string& str) {
        char* p = pString;
        std::memcpy(p, str.c_str(), str.size() + 1);
        pString += str.size() + 1;
        return p;
    };
    pRecord->dwScope = RESOURCE_GLOBALNET;
    pRecord->dwType = RESOURCETYPE_DISK;
    pRecord->dwDisplayType = record.dwDisplayType;
    pRecord->dwUsage = record.dwUsage;
    pRecord->lpRemoteName = put(record.strRemote);
    pRecord->lpComment = record.strComment.empty() ? nullptr : put(record.strComment);
    ++pEnum->nNext;
    nCount = 1;
    return NO_ERROR;
}

void CFakeNetwork::CloseEnum(void* hEnum) {
    std::lock_guard lock(m_mutex);
    auto* pEnum = static_cast<CEnum*>(hEnum);
    if (m_enums.erase(pEnum) != 0) {
        delete pEnum;
    }
}

NetworkAccessResult CFakeNetwork::Probe(const std::string& strPath) {
    std::unique_lock lock(m_mutex);
    // Noted before any wait, so a test can see a probe that is still held.
    m_probes.push_back(strPath);
    WaitIfHeld(lock, strPath);
    const CServer* pServer = FindServer(GetServerOfPath(strPath));
    if (pServer == nullptr || pServer->bUnreachable || pServer->bSilent) {
        return NetworkAccessResult::kUnreachable;
    }
    return Admits(*pServer) ? NetworkAccessResult::kOpened : NetworkAccessResult::kNeedsLogin;
}

bool CFakeNetwork::IsLoginRefused(const std::string& strPath) {
    std::lock_guard lock(m_mutex);
    return m_refused.count(GetServerOfPath(strPath)) != 0;
}

bool CFakeNetwork::IsUnanswered(const std::string& strPath) {
    std::lock_guard lock(m_mutex);
    const CServer* pServer = FindServer(GetServerOfPath(strPath));
    return pServer != nullptr && pServer->bSilent;
}

void CFakeNetwork::SetLogin(const std::string& strServer, const CNetworkLogin& login) {
    std::lock_guard lock(m_mutex);
    m_logins[strServer] = login;
    // m_logins keeps the latest login of a server, this list every one in order.
    m_loginCalls.emplace_back(strServer, login);
}

void CFakeNetwork::SetNamedServers(const std::vector<std::string>& servers) {
    std::lock_guard lock(m_mutex);
    m_namedServerLists.push_back(servers);
}
