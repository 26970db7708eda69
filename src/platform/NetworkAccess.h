#pragma once

#include <string>
#include <vector>

// What the user interface asks of the network layer beyond enumeration and
// listing: whether a server or share can be opened, the logins the user
// gives, and the servers the user names.
//
// Probe blocks on the network and is called off the user-interface thread
// only; every other operation answers at once, from memory.

// The result of a probe.
enum class NetworkAccessResult {
    kOpened,     // the server's shares, or the share, can be read
    kNeedsLogin, // refused as guest, or with the login given
    kUnreachable // no answer, no such name, or any other failure
};

// A login for one server, kept in memory for the session only.
struct CNetworkLogin {
    std::string strUser;
    std::string strDomain;
    std::string strPassword;
};

class INetworkAccess {
public:
    virtual ~INetworkAccess() = default;
    // Tries to open "//server" (its share list) or "//server/share[/dir]"
    // as guest, or with the login given for that server.
    virtual NetworkAccessResult Probe(const std::string& strPath) = 0;
    // Whether the last attempt on the server of strPath ("//server..."),
    // by a probe, an enumeration or a listing, was refused for want of a
    // login.
    virtual bool IsLoginRefused(const std::string& strPath) = 0;
    // Whether the last attempt on the server of strPath got no answer in
    // time.
    virtual bool IsUnanswered(const std::string& strPath) = 0;
    // The login to use for a server ("server", no separators) from now on.
    virtual void SetLogin(const std::string& strServer, const CNetworkLogin& login) = 0;
    // The servers the user names ("host" or "host:port"), listed besides
    // the ones the network announces.
    virtual void SetNamedServers(const std::vector<std::string>& servers) = 0;
};

// The access in use. Until a network layer installs one, every probe is
// unreachable and no login is ever refused.
INetworkAccess& GetNetworkAccess();
// Installs an access (null restores the one that reaches nothing).
void SetNetworkAccess(INetworkAccess* pAccess);

// The server of a network path: "//server/share/dir" gives "server"; empty
// when the path is not a network path.
std::string GetServerOfPath(const std::string& strPath);
