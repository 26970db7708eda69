#include "support/CConfigHome.h"
#include "support/CSmbNamespace.h"
#include "support/CTempTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct CRun {
    int nExit = -1;
    std::vector<std::string> lines;
};

// Runs tormaven-scan with the arguments (shell words) and an environment
// prefix; its standard output by lines.
CRun Scan(const std::string& strArgs, const std::string& strEnvironment = "") {
    CRun run;
    const std::string strCommand =
        strEnvironment + " '" + TORMAVEN_SCAN + "' " + strArgs + " 2>/dev/null";
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    if (pPipe == nullptr) {
        return run;
    }
    std::string strOut;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pPipe)) > 0) {
        strOut.append(buf, n);
    }
    const int nStatus = ::pclose(pPipe);
    run.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    std::istringstream in(strOut);
    for (std::string strLine; std::getline(in, strLine);) {
        run.lines.push_back(strLine);
    }
    return run;
}

// The line without its first field (the root's path).
std::string AfterPath(const std::string& strLine) {
    return strLine.substr(strLine.find('\t'));
}

// The line of the child named strName; empty when there is none.
std::string ChildLine(const CRun& run, const std::string& strName) {
    for (size_t i = 1; i < run.lines.size(); ++i) {
        if (run.lines[i].starts_with(strName + "\t")) {
            return run.lines[i];
        }
    }
    return std::string();
}

std::string Field(const std::string& strLine, size_t nIndex) {
    std::istringstream in(strLine);
    std::string strField;
    for (size_t i = 0; i <= nIndex && std::getline(in, strField, '\t'); ++i) {
    }
    return strField;
}

class NetworkScanToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CSmbNamespace::IsActive()) {
            GTEST_SKIP() << "runs only inside the private network of smb-namespace.sh";
        }
    }

    CConfigHome m_config;
    const std::string m_strPassword = "TORMAVEN_SMB_PASSWORD='" + CSmbNamespace::Password() + "'";
    const std::string m_strUser = "--user '" + CSmbNamespace::User() + "'";
};

// A share, a folder of one and the share that needs the login print what
// the tool prints for their folders on the server side.
TEST_F(NetworkScanToolTest, SharePrintsTheFiguresOfItsFolder) {
    struct CCase {
        std::string strShare;
        std::string strDir;
        std::string strUnits; // the share's and the local folder's
        std::string strLogin;
    };
    const CCase cases[] = {
        {"data", "", "--unit -1|--unit 4096", ""},
        {"data", "/sub one", "--unit 512|--unit 512", ""},
        {"docs", "", "--unit -1|--unit 2048", ""},
        {"secret", "", "--unit 0|--unit 0", "login"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.strShare + c.strDir);
        const std::string strShareUnit = c.strUnits.substr(0, c.strUnits.find('|'));
        const std::string strLocalUnit = c.strUnits.substr(c.strUnits.find('|') + 1);
        const CRun share = Scan("'" + CSmbNamespace::SharePath(c.strShare) + c.strDir + "' " +
                                    strShareUnit + (c.strLogin.empty() ? "" : " " + m_strUser),
                                c.strLogin.empty() ? "" : m_strPassword);
        const CRun local =
            Scan("'" + CSmbNamespace::ShareFolder(c.strShare) + c.strDir + "' " + strLocalUnit);
        ASSERT_EQ(share.nExit, 0);
        ASSERT_EQ(local.nExit, 0);
        ASSERT_EQ(share.lines.size(), local.lines.size());
        EXPECT_EQ(share.lines[0],
                  CSmbNamespace::SharePath(c.strShare) + c.strDir + AfterPath(local.lines[0]));
        for (size_t i = 1; i < share.lines.size(); ++i) {
            EXPECT_EQ(share.lines[i], local.lines[i]);
        }
    }
}

// Without the password in the environment the share needs, it is unread:
// status 3 and zero figures. The password never goes on the command line.
TEST_F(NetworkScanToolTest, PasswordShareWithoutThePasswordIsUnread) {
    const std::string strSecret = "'" + CSmbNamespace::SharePath("secret") + "'";
    for (const std::string& strArgs : {strSecret, strSecret + " " + m_strUser}) {
        SCOPED_TRACE(strArgs);
        const CRun run = Scan(strArgs + " --unit 0", "env -u TORMAVEN_SMB_PASSWORD");
        EXPECT_EQ(run.nExit, 3);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(Field(run.lines[0], 1), "0");
    }
}

// The whole network from the tool: the workgroups, and the servers the
// settings file names, with the files of their shares; with the login the
// password share counts too and every share is read.
TEST_F(NetworkScanToolTest, NetworkComputersListsWorkgroupsAndNamedServers) {
    m_config.PutFile("NetServers= " + CSmbNamespace::SecondAddress() + " , \n");
    const CRun data = Scan("'" + CSmbNamespace::ShareFolder("data") + "' --unit 0");
    const CRun docs = Scan("'" + CSmbNamespace::ShareFolder("docs") + "' --unit 0");
    const CRun secret = Scan("'" + CSmbNamespace::ShareFolder("secret") + "' --unit 0");
    const long nGuestFiles =
        std::stol(Field(data.lines[0], 4)) + std::stol(Field(docs.lines[0], 4));
    const long nAllFiles = nGuestFiles + std::stol(Field(secret.lines[0], 4));

    const std::string strNetwork = "'\\\\NETWORK\\\\' --unit 0";
    const CRun guest = Scan(strNetwork, "env -u TORMAVEN_SMB_PASSWORD");
    EXPECT_EQ(guest.nExit, 3) << "the password share is unread";
    const CRun login = Scan(strNetwork + " " + m_strUser, m_strPassword);
    EXPECT_EQ(login.nExit, 0);
    for (const CRun* pRun : {&guest, &login}) {
        ASSERT_FALSE(pRun->lines.empty());
        EXPECT_EQ(Field(pRun->lines[0], 0), "Network Computers");
        const std::string strGroup = ChildLine(*pRun, CSmbNamespace::Workgroup());
        const std::string strNamed = ChildLine(*pRun, "Named Servers");
        ASSERT_FALSE(strGroup.empty());
        ASSERT_FALSE(strNamed.empty());
        EXPECT_FALSE(ChildLine(*pRun, "OTHERGRP").empty());
        const long nFiles = pRun == &login ? nAllFiles : nGuestFiles;
        EXPECT_EQ(std::stol(Field(strGroup, 5)), nFiles);
        EXPECT_EQ(std::stol(Field(strNamed, 5)), nFiles);
    }
}

// A share path is printed and read without doubled or trailing
// separators, "." and ".." taken by name; a server alone is its node of
// the network: its disk shares are its children, each with the figures
// the share has on its own.
TEST_F(NetworkScanToolTest, StartPathsNameTheServerOrShareAsTheNetworkShowsIt) {
    const std::string strServer = "//" + CSmbNamespace::Server();
    const struct {
        std::string strGiven;
        std::string strShown;
    } cases[] = {
        {strServer + "//data/", strServer + "/data"},
        {strServer + "/data/./sub one/../", strServer + "/data"},
        {strServer + "/data//sub one/", strServer + "/data/sub one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strGiven);
        const CRun given = Scan("'" + c.strGiven + "' --unit 0");
        const CRun shown = Scan("'" + c.strShown + "' --unit 0");
        ASSERT_EQ(given.nExit, 0);
        ASSERT_FALSE(given.lines.empty());
        EXPECT_EQ(Field(given.lines[0], 0), c.strShown);
        EXPECT_EQ(given.lines, shown.lines);
    }
    for (const std::string& strGiven : {strServer, strServer + "/"}) {
        SCOPED_TRACE(strGiven);
        const CRun server = Scan("'" + strGiven + "' --unit 0 " + m_strUser, m_strPassword);
        EXPECT_EQ(server.nExit, 0);
        ASSERT_FALSE(server.lines.empty());
        EXPECT_EQ(Field(server.lines[0], 0), strServer);
        EXPECT_EQ(server.lines.size(), 4u) << "the three disk shares";
        for (const char* pszShare : {"data", "docs", "secret"}) {
            SCOPED_TRACE(pszShare);
            const CRun share =
                Scan("'" + CSmbNamespace::SharePath(pszShare) + "' --unit 0 " + m_strUser,
                     m_strPassword);
            ASSERT_FALSE(share.lines.empty());
            const std::string strChild = ChildLine(server, pszShare);
            ASSERT_FALSE(strChild.empty());
            EXPECT_EQ(Field(strChild, 1), Field(share.lines[0], 1));
            EXPECT_EQ(Field(strChild, 5), Field(share.lines[0], 4));
            EXPECT_EQ(Field(strChild, 6), Field(share.lines[0], 5));
        }
    }
}

} // namespace
