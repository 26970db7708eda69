#pragma once

#include <cstdlib>
#include <string>

// What the private network of the network tests offers to a test that
// tests/support/network/smb-namespace.sh started (its header lists the
// variables). Outside it, IsActive is false and the tests skip.
class CSmbNamespace {
public:
    static bool IsActive() { return !Get("TORMAVEN_TEST_SMB_DIR").empty(); }
    // The server's NetBIOS name and workgroup.
    static std::string Server() { return Get("TORMAVEN_TEST_SMB_SERVER"); }
    static std::string Workgroup() { return Get("TORMAVEN_TEST_SMB_WORKGROUP"); }
    // The same server on its second port: the port, and "127.0.0.1:PORT".
    static std::string SecondPort() { return Get("TORMAVEN_TEST_SMB_PORT2"); }
    static std::string SecondAddress() { return "127.0.0.1:" + SecondPort(); }
    // "127.0.0.1:PORT" of the servers that speak SMB1 only: without the UNIX
    // extensions, and with them. Each shares "loops".
    static std::string Nt1Address() { return "127.0.0.1:" + Get("TORMAVEN_TEST_SMB_NT1_PORT"); }
    static std::string UnixAddress() { return "127.0.0.1:" + Get("TORMAVEN_TEST_SMB_UNIX_PORT"); }
    // The server-side folder of a share ("data", "docs", "secret", "loops",
    // "wide", "unlisted").
    static std::string ShareFolder(const std::string& strShare) {
        return Get("TORMAVEN_TEST_SMB_DIR") + "/shares/" + strShare;
    }
    // "//SERVER/share".
    static std::string SharePath(const std::string& strShare) {
        return "//" + Server() + "/" + strShare;
    }
    // The login of the share "secret".
    static std::string User() { return Get("TORMAVEN_TEST_SMB_USER"); }
    static std::string Password() { return Get("TORMAVEN_TEST_SMB_PASSWORD"); }
    static bool HasMdns() { return Get("TORMAVEN_TEST_SMB_MDNS") == "1"; }
    // Runs "ctl COMMAND" of the namespace script (stop, cont, kill, start,
    // "publish NAME PORT"); true when it succeeded.
    static bool Control(const std::string& strCommand) {
        const std::string strLine = "'" + Get("TORMAVEN_TEST_SMB_CTL") + "' ctl " + strCommand;
        return std::system(strLine.c_str()) == 0;
    }

private:
    static std::string Get(const char* pszName) {
        const char* psz = std::getenv(pszName);
        return psz != nullptr ? psz : "";
    }
};
