#pragma once

#include "network/CMdnsBrowser.h"
#include "network/CSmbThread.h"
#include "platform/IShareReader.h"
#include "platform/NetworkAccess.h"
#include "platform/NetworkEnumerator.h"
#include "platform/VolumeQuery.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The network over SMB: the enumeration of workgroups, servers and disk
// shares (plus the servers announced over mDNS and those the user names),
// the listing of a share's folders, the volume figures of a share, probes
// and logins. Every libsmbclient call runs on the layer's CSmbThread.
//
// Thread: any thread may call it; the blocking calls (enumeration,
// listing, probe, volume figures) wait for the SMB thread with a deadline,
// listings also with a predicate that ends the wait at once. Logins,
// refusals and named servers are kept under a mutex, in memory only.
class CNetworkLayer final : public INetworkEnumerator, public INetworkAccess {
public:
    // One entry of a share's folder.
    struct CShareEntry {
        std::string strName;
        bool bFolder = false;
        bool bLink = false;
        uint64_t nSize = 0;
        // The file id the server gives, or the library's stand-in for one
        // (over SMB1, made up from the entry's path).
        uint64_t nInode = 0;
    };

    CNetworkLayer();

    // INetworkEnumerator.
    void* OpenEnum(uint32_t dwScope, uint32_t dwType, uint32_t dwUsage,
                   const CNetResource* pContainer) override;
    uint32_t EnumResource(void* hEnum, uint32_t& nCount, void* pBuffer,
                          uint32_t nBufferSize) override;
    void CloseEnum(void* hEnum) override;

    // INetworkAccess.
    NetworkAccessResult Probe(const std::string& strPath) override;
    bool IsLoginRefused(const std::string& strPath) override;
    bool IsUnanswered(const std::string& strPath) override;
    void SetLogin(const std::string& strServer, const CNetworkLogin& login) override;
    void SetNamedServers(const std::vector<std::string>& servers) override;

    // The login for every server that has none of its own (a tool's
    // --user), in memory only.
    void SetDefaultLogin(const CNetworkLogin& login);

    // Lists the folder "//server/share[/dir]" into entries ("." and ".."
    // included, as a local listing has them) and tells its identity; false
    // when it cannot be listed, in time, or before the thread's network wait
    // check (ShouldNetworkWaitContinue) says to stop.
    bool ListFolder(const std::string& strPath, std::vector<CShareEntry>& entries,
                    IShareReader::CIdentity& identity);
    // Tries to list "//server" (its share list) or "//server/share[/dir]"
    // as Probe does: 0 when it can be listed, else the errno of the
    // failure (ETIMEDOUT when the server does not answer in time).
    int TryFolder(const std::string& strPath);
    // The volume figures of the share holding strPath.
    bool QueryVolume(const std::string& strPath, CVolumeFigures& figures);

private:
    struct CRecord {
        uint32_t dwDisplayType = 0;
        uint32_t dwUsage = 0;
        std::optional<std::string> strRemoteName;
        std::optional<std::string> strComment;
        std::optional<std::string> strProvider;
    };
    struct CEnum {
        std::vector<CRecord> records;
        size_t nNext = 0;
    };
    // What a job reports: 0, or the errno of the failure.
    using Attempt = std::function<int(struct _SMBCCTX* pContext)>;

    // Runs attempt on the SMB thread as guest, then, when refused, with the
    // login of the server of strPath; records whether it was refused.
    // Returns the final errno (ETIMEDOUT when the wait ended first,
    // ENETUNREACH when the attempt could not run). A server that the
    // thread's network wait gave up is not tried; a timeout gives it up,
    // and the next attempt on it starts on a new connection.
    int RunWithLogins(const std::string& strPath, const Attempt& attempt, bool bBrowsing,
                      std::chrono::milliseconds nTimeout, const std::function<bool()>& fnContinue);
    // Whether the last call to strServer timed out; its record.
    bool TimedOut(const std::string& strServer);
    void SetTimedOut(const std::string& strServer, bool bTimedOut);
    // The records of the top of the network, of a workgroup, of a server.
    std::vector<CRecord> ListTop();
    std::vector<CRecord> ListWorkgroup(const std::string& strWorkgroup);
    std::vector<CRecord> ListShares(const std::string& strServerPath);
    std::vector<CRecord> ListMdnsServers();
    std::vector<CRecord> ListNamedServers();

    // The mDNS browser, started by the first enumeration of the network's
    // top, so that a program that never looks at the network never asks the
    // daemon to browse.
    CMdnsBrowser& Mdns();

    CSmbThread m_thread;
    std::mutex m_mdnsMutex;
    std::unique_ptr<CMdnsBrowser> m_pMdns;
    std::mutex m_mutex;
    std::map<std::string, CNetworkLogin> m_logins;
    std::optional<CNetworkLogin> m_defaultLogin;
    std::map<std::string, bool> m_refused;
    // Servers whose last attempt got no answer in time.
    std::set<std::string> m_unanswered;
    // The servers whose last call timed out: the connection kept to them
    // is dropped before the next call.
    std::set<std::string> m_timedOut;
    std::vector<std::string> m_namedServers;
};
