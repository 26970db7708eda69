#include "network/CSmbThread.h"

#include "network/CSmbLibrary.h"

#include <cstdio>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

// Each network wait of a call ends after this long without an answer.
constexpr int kCallTimeoutMs = 4000;
// How often a waiting caller asks whether to go on.
constexpr auto kPollInterval = std::chrono::milliseconds(20);

void CopyInto(char* pszOut, int nSize, const std::string& str) {
    if (nSize > 0) {
        std::snprintf(pszOut, static_cast<size_t>(nSize), "%s", str.c_str());
    }
}

// Whether an interface is up with an address of its own. Without one the
// library, when it first loads its settings, may end the whole process
// (it wants an interface, or an "interfaces" line in smb.conf).
bool HasNetworkInterface() {
    ifaddrs* pList = nullptr;
    if (::getifaddrs(&pList) != 0) {
        return false;
    }
    bool bFound = false;
    for (const ifaddrs* p = pList; p != nullptr && !bFound; p = p->ifa_next) {
        bFound = (p->ifa_flags & IFF_UP) != 0 && p->ifa_addr != nullptr &&
                 p->ifa_netmask != nullptr &&
                 (p->ifa_addr->sa_family == AF_INET || p->ifa_addr->sa_family == AF_INET6);
    }
    ::freeifaddrs(pList);
    return bFound;
}

} // namespace

CSmbThread::CSmbThread() = default;

CSmbThread::~CSmbThread() {
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
        for (const auto& pTask : m_queue) {
            pTask->bAbandoned = true;
        }
        m_queue.clear();
    }
    m_wake.notify_all();
    if (!m_thread.joinable()) {
        return;
    }
    // The library may end the process from within a job, and the end's
    // destructors then run on this very thread, which cannot wait for
    // itself.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
        return;
    }
    m_thread.join();
}

bool CSmbThread::Run(Job job, std::chrono::milliseconds nTimeout, const Continue& fnContinue) {
    auto pTask = std::make_shared<CTask>();
    pTask->job = std::move(job);
    const auto end = std::chrono::steady_clock::now() + nTimeout;
    std::unique_lock lock(m_mutex);
    if (m_bQuit) {
        return false;
    }
    if (!m_thread.joinable()) {
        m_thread = std::thread(&CSmbThread::ThreadMain, this);
    }
    m_queue.push_back(pTask);
    m_wake.notify_one();
    for (;;) {
        if (pTask->bDone) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            break;
        }
        // The predicate runs without the lock: it may take locks of its own.
        lock.unlock();
        const bool bGoOn = !fnContinue || fnContinue();
        lock.lock();
        if (!bGoOn) {
            break;
        }
        m_done.wait_for(lock,
                        std::min<std::chrono::steady_clock::duration>(kPollInterval, end - now),
                        [&] { return pTask->bDone; });
    }
    if (pTask->bDone) {
        return true;
    }
    pTask->bAbandoned = true;
    return false;
}

void CSmbThread::SetLogin(const std::string& strDomain, const std::string& strUser,
                          const std::string& strPassword) {
    m_strDomain = strDomain;
    m_strUser = strUser;
    m_strPassword = strPassword;
}

void CSmbThread::SetBrowsing(bool bBrowsing) {
    if (bBrowsing == m_bBrowsing) {
        return;
    }
    m_bBrowsing = bBrowsing;
    // Process-wide in the library; only this thread ever calls it.
    const CSmbLibrary& library = *CSmbLibrary::Get();
    library.pfnSetOptionProtocols(m_pContext, "NT1", bBrowsing ? "NT1" : "SMB3");
    // The library finds kept connections by the server's name or address
    // alone: one made for shares (SMB2/3, perhaps on another port) must not
    // serve a browse list, which needs SMB1, nor the other way round.
    library.pfnGetFunctionPurgeCachedServers(m_pContext)(m_pContext);
}

void CSmbThread::Authenticate(SMBCCTX* pContext, const char*, const char*, char* pszWorkgroup,
                              int nWorkgroupSize, char* pszUser, int nUserSize, char* pszPassword,
                              int nPasswordSize) {
    auto* pThis = static_cast<CSmbThread*>(CSmbLibrary::Get()->pfnGetOptionUserData(pContext));
    if (!pThis->m_strDomain.empty()) {
        CopyInto(pszWorkgroup, nWorkgroupSize, pThis->m_strDomain);
    }
    CopyInto(pszUser, nUserSize, pThis->m_strUser);
    CopyInto(pszPassword, nPasswordSize, pThis->m_strPassword);
}

SMBCCTX* CSmbThread::MakeContext(const CSmbLibrary& library) {
    if (!HasNetworkInterface()) {
        return nullptr;
    }
    SMBCCTX* pContext = library.pfnNewContext();
    if (pContext == nullptr) {
        return nullptr;
    }
    library.pfnSetOptionUserData(pContext, this);
    library.pfnSetFunctionAuthDataWithContext(pContext, &CSmbThread::Authenticate);
    // A kept connection is used as it is, without the library's echo first:
    // to a server that stopped answering, the echo waits a whole timeout,
    // and a new connection another. A connection that broke fails its call
    // at once and the layer makes it anew; one that timed out is dropped.
    library.pfnSetFunctionCheckServer(pContext, [](SMBCCTX*, SMBCSRV*) { return 0; });
    library.pfnSetOptionUseKerberos(pContext, 0);
    library.pfnSetOptionFallbackAfterKerberos(pContext, 1);
    library.pfnSetOptionNoAutoAnonymousLogin(pContext, 0);
    library.pfnSetOptionUseCCache(pContext, 0);
    library.pfnSetTimeout(pContext, kCallTimeoutMs);
    // The library's messages would mix with the program's output; they go
    // nowhere.
    library.pfnSetDebug(pContext, 0);
    library.pfnSetOptionDebugToStderr(pContext, 1);
    library.pfnSetLogCallback(pContext, nullptr, [](void*, int, const char*) {});
    if (library.pfnInitContext(pContext) == nullptr) {
        library.pfnFreeContext(pContext, 1);
        return nullptr;
    }
    library.pfnSetOptionProtocols(pContext, "NT1", "SMB3");
    return pContext;
}

void CSmbThread::ThreadMain() {
    const CSmbLibrary* pLibrary = CSmbLibrary::Get();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_bQuit || !m_queue.empty(); });
        if (m_bQuit) {
            break;
        }
        std::shared_ptr<CTask> pTask = std::move(m_queue.front());
        m_queue.pop_front();
        if (pTask->bAbandoned) {
            continue;
        }
        lock.unlock();
        // Made by the first job that finds an interface up.
        if (m_pContext == nullptr && pLibrary != nullptr) {
            m_pContext = MakeContext(*pLibrary);
        }
        if (m_pContext != nullptr) {
            pTask->job(m_pContext);
        }
        // A login never stays set beyond its job.
        SetLogin(std::string(), std::string(), std::string());
        lock.lock();
        pTask->bDone = true;
        m_done.notify_all();
    }
    lock.unlock();
    if (m_pContext != nullptr) {
        pLibrary->pfnFreeContext(m_pContext, 1);
    }
}
