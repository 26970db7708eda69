#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CAvahiLibrary;
struct AvahiClient;
struct AvahiServiceBrowser;
struct AvahiThreadedPoll;

// The SMB servers that announce "_smb._tcp" over mDNS, kept up to date by
// an avahi client on its own thread. Without an avahi daemon, or without
// the client library, the browser is not running and lists nothing.
class CMdnsBrowser {
public:
    struct CServer {
        std::string strName;    // the service's name
        std::string strAddress; // IPv4 address
        uint16_t nPort = 0;
    };

    CMdnsBrowser();
    CMdnsBrowser(const CMdnsBrowser&) = delete;
    CMdnsBrowser& operator=(const CMdnsBrowser&) = delete;
    ~CMdnsBrowser();

    // Whether the daemon answered when the browser started.
    bool IsRunning() const { return m_pClient != nullptr; }
    // The servers known now, in the order of their names; waits up to
    // nWait for the daemon's first answers after the start.
    std::vector<CServer> GetServers(std::chrono::milliseconds nWait);

private:
    // The avahi callbacks, on the poll's thread.
    struct CCallbacks;
    friend struct CCallbacks;

    // Null when the library cannot be loaded: then nothing else is set.
    const CAvahiLibrary* m_pLib = nullptr;
    AvahiThreadedPoll* m_pPoll = nullptr;
    AvahiClient* m_pClient = nullptr;
    AvahiServiceBrowser* m_pBrowser = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, CServer> m_servers;
    int m_nResolving = 0;
    bool m_bAllForNow = false;
};
