#include "network/CSmbThread.h"

#include <cstdio>
#include <libsmbclient.h>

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

} // namespace

CSmbThread::CSmbThread() : m_thread(&CSmbThread::ThreadMain, this) {}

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
    smbc_setOptionProtocols(m_pContext, "NT1", bBrowsing ? "NT1" : "SMB3");
    // The library finds kept connections by the server's name or address
    // alone: one made for shares (SMB2/3, perhaps on another port) must not
    // serve a browse list, which needs SMB1, nor the other way round.
    smbc_getFunctionPurgeCachedServers(m_pContext)(m_pContext);
}

void CSmbThread::Authenticate(SMBCCTX* pContext, const char*, const char*, char* pszWorkgroup,
                              int nWorkgroupSize, char* pszUser, int nUserSize, char* pszPassword,
                              int nPasswordSize) {
    auto* pThis = static_cast<CSmbThread*>(smbc_getOptionUserData(pContext));
    if (!pThis->m_strDomain.empty()) {
        CopyInto(pszWorkgroup, nWorkgroupSize, pThis->m_strDomain);
    }
    CopyInto(pszUser, nUserSize, pThis->m_strUser);
    CopyInto(pszPassword, nPasswordSize, pThis->m_strPassword);
}

void CSmbThread::ThreadMain() {
    m_pContext = smbc_new_context();
    if (m_pContext != nullptr) {
        smbc_setOptionUserData(m_pContext, this);
        smbc_setFunctionAuthDataWithContext(m_pContext, &CSmbThread::Authenticate);
        smbc_setOptionUseKerberos(m_pContext, 0);
        smbc_setOptionFallbackAfterKerberos(m_pContext, 1);
        smbc_setOptionNoAutoAnonymousLogin(m_pContext, 0);
        smbc_setOptionUseCCache(m_pContext, 0);
        smbc_setTimeout(m_pContext, kCallTimeoutMs);
        // The library's messages would mix with the program's output; they
        // go nowhere.
        smbc_setDebug(m_pContext, 0);
        smbc_setOptionDebugToStderr(m_pContext, 1);
        smbc_setLogCallback(m_pContext, nullptr, [](void*, int, const char*) {});
        if (smbc_init_context(m_pContext) == nullptr) {
            smbc_free_context(m_pContext, 1);
            m_pContext = nullptr;
        } else {
            smbc_setOptionProtocols(m_pContext, "NT1", "SMB3");
        }
    }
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
        smbc_free_context(m_pContext, 1);
    }
}
