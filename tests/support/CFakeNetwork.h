#pragma once

#include "platform/NetworkAccess.h"
#include "platform/NetworkEnumerator.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// An in-memory network behind both network interfaces, installed for the
// life of the object: workgroups hold servers ("//server", display SERVER,
// a container), servers hold shares ("//server/share", display SHARE,
// connectable). A server may refuse its share list and its probes until
// the right login is set, or be unreachable; any path may be held back on
// demand, so that a test can show that nobody waits for it.
class CFakeNetwork final : public INetworkEnumerator, public INetworkAccess {
public:
    struct CShare {
        std::string strName;
        std::string strComment;
    };
    struct CServer {
        std::string strName;
        std::string strComment;
        std::vector<CShare> shares;
        // Refuses until a login with this password is set; empty: guest is
        // welcome.
        std::string strPassword;
        bool bUnreachable = false;
        // Takes connections and never answers: every call on it times out.
        bool bSilent = false;
    };
    struct CWorkgroup {
        std::string strName;
        std::vector<CServer> servers;
    };

    explicit CFakeNetwork(std::vector<CWorkgroup> workgroups);
    CFakeNetwork(const CFakeNetwork&) = delete;
    CFakeNetwork& operator=(const CFakeNetwork&) = delete;
    // Restores the interfaces that reach nothing; releases what is held.
    ~CFakeNetwork() override;

    // Holds back every enumeration and probe of strPath until Release.
    void Hold(const std::string& strPath);
    void Release();
    // The number of calls waiting in Hold.
    int HeldCount();

    // What the user interface gave and asked, in order.
    std::vector<std::string> Probes();
    std::vector<std::pair<std::string, CNetworkLogin>> Logins();
    std::vector<std::vector<std::string>> NamedServerLists();

    void* OpenEnum(uint32_t dwScope, uint32_t dwType, uint32_t dwUsage,
                   const CNetResource* pContainer) override;
    uint32_t EnumResource(void* hEnum, uint32_t& nCount, void* pBuffer,
                          uint32_t nBufferSize) override;
    void CloseEnum(void* hEnum) override;

    NetworkAccessResult Probe(const std::string& strPath) override;
    bool IsLoginRefused(const std::string& strPath) override;
    bool IsUnanswered(const std::string& strPath) override;
    void SetLogin(const std::string& strServer, const CNetworkLogin& login) override;
    void SetNamedServers(const std::vector<std::string>& servers) override;

private:
    struct CRecord {
        uint32_t dwDisplayType;
        uint32_t dwUsage;
        std::string strRemote;
        std::string strComment;
    };
    struct CEnum {
        std::vector<CRecord> records;
        size_t nNext = 0;
    };

    // Waits while strPath is held; called with the lock.
    void WaitIfHeld(std::unique_lock<std::mutex>& lock, const std::string& strPath);
    const CServer* FindServer(const std::string& strServer) const;
    // Whether the server lets its shares be read now; records a refusal.
    bool Admits(const CServer& server);

    std::vector<CWorkgroup> m_workgroups;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::string m_strHeld;
    int m_nHeld = 0;
    std::set<CEnum*> m_enums;
    std::map<std::string, CNetworkLogin> m_logins;
    std::set<std::string> m_refused;
    std::vector<std::string> m_probes;
    std::vector<std::pair<std::string, CNetworkLogin>> m_loginCalls;
    std::vector<std::vector<std::string>> m_namedServerLists;
};
