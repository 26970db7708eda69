#include "support/CConfigHome.h"
#include "support/CSmbNamespace.h"
#include "support/CTempTree.h"
#include "support/CommandRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The wait of each call of the SMB library for a server's answer.
constexpr auto kCallTimeout = 4s;

struct CRun {
    int nExit = -1;
    std::vector<std::string> lines;
    std::string strErr;
};

// Runs tormaven-scan with the arguments (shell words) and an environment
// prefix; its standard output by lines, and its standard error.
CRun Scan(const std::string& strArgs, const std::string& strEnvironment = "") {
    const CommandRun command =
        RunCommandWithStderr(strEnvironment + " '" + TORMAVEN_SCAN + "' " + strArgs);
    CRun run;
    run.nExit = command.nExit;
    std::istringstream in(command.strOut);
    for (std::string strLine; std::getline(in, strLine);) {
        run.lines.push_back(strLine);
    }
    run.strErr = command.strErr;
    return run;
}

// Whether a progress line in strText counts one file or more ("1 file",
// "2,345 files").
bool TellsOfAFileRead(const std::string& strText) {
    for (size_t nAt = strText.find(" file"); nAt != std::string::npos;
         nAt = strText.find(" file", nAt + 1)) {
        size_t nStart = nAt;
        bool bNonZero = false;
        while (nStart > 0 && (std::isdigit(static_cast<unsigned char>(strText[nStart - 1])) ||
                              strText[nStart - 1] == ',')) {
            --nStart;
            bNonZero = bNonZero || (strText[nStart] >= '1' && strText[nStart] <= '9');
        }
        if (bNonZero) {
            return true;
        }
    }
    return false;
}

// tormaven-scan running on its own: its progress lines, which it writes to
// a terminal only, go to a pseudo-terminal; its figures to a pipe.
class CRunningScan {
public:
    explicit CRunningScan(const std::string& strFolder) {
        m_fdTerminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        int fdsOut[2] = {-1, -1};
        if (m_fdTerminal < 0 || ::grantpt(m_fdTerminal) != 0 || ::unlockpt(m_fdTerminal) != 0 ||
            ::pipe2(fdsOut, O_CLOEXEC) != 0) {
            return;
        }
        const std::string strTerminal = ::ptsname(m_fdTerminal);
        m_fdOut = fdsOut[0];
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fdErr = ::open(strTerminal.c_str(), O_WRONLY | O_NOCTTY);
            if (fdErr < 0 || ::dup2(fdErr, STDERR_FILENO) < 0 ||
                ::dup2(fdsOut[1], STDOUT_FILENO) < 0) {
                ::_exit(127);
            }
            ::execl(TORMAVEN_SCAN, TORMAVEN_SCAN, strFolder.c_str(), "--unit", "0",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fdsOut[1]);
    }
    CRunningScan(const CRunningScan&) = delete;
    CRunningScan& operator=(const CRunningScan&) = delete;
    ~CRunningScan() {
        if (m_pid > 0 && !m_nStatus) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_fdTerminal, m_fdOut}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    bool IsStarted() const { return m_pid > 0; }
    // Waits until the progress line tells of a file read; false after
    // nTimeout.
    bool WaitForProgress(std::chrono::milliseconds nTimeout) {
        const auto end = std::chrono::steady_clock::now() + nTimeout;
        while (!TellsOfAFileRead(m_strProgress)) {
            if (std::chrono::steady_clock::now() >= end || m_nStatus) {
                return false;
            }
            Drain(10ms);
            Reap();
        }
        return true;
    }
    void Interrupt() const { ::kill(m_pid, SIGINT); }
    // Polls until the tool has ended; its exit status, or nothing after
    // nTimeout (or when it was killed by a signal).
    std::optional<int> WaitForEnd(std::chrono::milliseconds nTimeout) {
        const auto end = std::chrono::steady_clock::now() + nTimeout;
        while (!m_nStatus && std::chrono::steady_clock::now() < end) {
            Drain(10ms);
            Reap();
        }
        if (!m_nStatus || !WIFEXITED(*m_nStatus)) {
            return std::nullopt;
        }
        // What was still on its way.
        Drain(0ms);
        return WEXITSTATUS(*m_nStatus);
    }
    const std::string& Output() const { return m_strOut; }

private:
    // Reads what the tool wrote, so that it never waits for room to write.
    void Drain(std::chrono::milliseconds nWait) {
        pollfd fds[] = {{m_fdTerminal, POLLIN, 0}, {m_fdOut, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(nWait.count())) <= 0) {
            return;
        }
        char buf[4096];
        for (int i = 0; i < 2; ++i) {
            if ((fds[i].revents & POLLIN) != 0) {
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    (i == 0 ? m_strProgress : m_strOut).append(buf, static_cast<size_t>(n));
                }
            }
        }
    }
    void Reap() {
        int nStatus = 0;
        if (!m_nStatus && ::waitpid(m_pid, &nStatus, WNOHANG) == m_pid) {
            m_nStatus = nStatus;
        }
    }

    int m_fdTerminal = -1;
    int m_fdOut = -1;
    pid_t m_pid = -1;
    std::optional<int> m_nStatus;
    std::string m_strProgress;
    std::string m_strOut;
};

// The server goes on, whatever the test's outcome.
struct CServerResumed {
    ~CServerResumed() { CSmbNamespace::Control("cont"); }
};

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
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

// A start share that cannot be read is a start that failed, as a missing
// local folder is: status 1, no figures, and the reason on stderr (a
// refused login or listing, no such share, no such server, no answer);
// an export writes nothing. The password never goes on the command line.
TEST_F(NetworkScanToolTest, StartThatCannotBeReadFailsWithItsReason) {
    const std::string strSecret = CSmbNamespace::SharePath("secret");
    const std::string strNoPassword = "env -u TORMAVEN_SMB_PASSWORD";
    const CTempTree out;
    struct CCase {
        std::string strPath;
        std::string strMore; // further arguments
        std::string strEnvironment;
        std::string strReason;
        bool bStopped = false; // the server does not answer
    };
    const CCase cases[] = {
        {CSmbNamespace::SharePath("nosuch"), "", "", "no such share or folder"},
        {CSmbNamespace::SharePath("data") + "/nosuch", "", "", "no such share or folder"},
        {"//NOSUCHHOST/share", "", "", "no server of that name"},
        {"//127.0.0.1:1/share", "", "", "no answer from the server (the connection was refused)"},
        {CSmbNamespace::SharePath("unlisted$"), "", "",
         "the server refused the login or the listing"},
        {strSecret, "", strNoPassword, "the server refused the login or the listing"},
        {strSecret, m_strUser, strNoPassword, "the server refused the login or the listing"},
        {strSecret, m_strUser, "TORMAVEN_SMB_PASSWORD=wrong",
         "the server refused the login or the listing"},
        {CSmbNamespace::SharePath("nosuch"), "--export -o '" + out.Sub("export.txt") + "'", "",
         "no such share or folder"},
        {CSmbNamespace::SharePath("data"), "", "", "no answer from the server", true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.strPath + " " + c.strMore + " " + c.strEnvironment);
        CServerResumed resume;
        if (c.bStopped) {
            ASSERT_TRUE(CSmbNamespace::Control("stop"));
        }
        const CRun run = Scan("'" + c.strPath + "' --unit 0 " + c.strMore, c.strEnvironment);
        EXPECT_EQ(run.nExit, 1);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_EQ(run.strErr, "tormaven-scan: Failed to access the folder: " + c.strPath + ": " +
                                  c.strReason + "\n");
    }
    struct stat st;
    EXPECT_NE(::stat(out.Sub("export.txt").c_str(), &st), 0);
}

// Without a network interface (a network namespace whose loopback is down)
// and without an "interfaces" line in the client's settings, the SMB
// library would end the process on its own thread. The tool instead finds
// no network: a share fails as a start that cannot be reached, and the
// whole network is empty.
TEST_F(NetworkScanToolTest, NoNetworkInterfaceMeansNoNetwork) {
    if (std::system("unshare -r -n true 2>/dev/null") != 0) {
        GTEST_SKIP() << "no network namespace of its own can be made here";
    }
    const CTempTree home;
    // Nor does the mDNS daemon's bus, which a socket path would still reach.
    const std::string strNoInterface =
        "HOME='" + home.Path() + "' env -u DBUS_SYSTEM_BUS_ADDRESS unshare -r -n";
    const CRun share = Scan("//x/y", strNoInterface);
    EXPECT_EQ(share.nExit, 1) << share.strErr;
    EXPECT_TRUE(share.lines.empty());
    EXPECT_EQ(share.strErr, "tormaven-scan: Failed to access the folder: //x/y: no answer from the "
                            "server (the network cannot reach it)\n");
    const CRun network = Scan("'\\\\NETWORK\\\\'", strNoInterface);
    EXPECT_EQ(network.nExit, 0) << network.strErr;
    ASSERT_EQ(network.lines.size(), 1u);
    EXPECT_EQ(network.lines[0], "Network Computers\t0\t0\t0\t0\t0");
}

// A server that stops answering (SIGSTOP) in the middle of a calculation
// of its share: after the first call that timed out, the rest of its
// folders count as unread at once, so the tool ends with what it read once
// the call under way has timed out (it may wait for two of its requests:
// the listing, then the closing of the folder); with Ctrl+C it ends at
// once, without waiting for the library's calls either.
TEST_F(NetworkScanToolTest, ServerThatStopsAnsweringIsGivenUp) {
    const std::string strWide = CSmbNamespace::SharePath("wide$");
    for (const bool bInterrupt : {true, false}) {
        SCOPED_TRACE(bInterrupt ? "Ctrl+C" : "no Ctrl+C");
        CServerResumed resume;
        CRunningScan scan(strWide);
        ASSERT_TRUE(scan.IsStarted());
        ASSERT_TRUE(scan.WaitForProgress(20s)) << "the share was never read";
        ASSERT_TRUE(CSmbNamespace::Control("stop"));
        const auto stopped = std::chrono::steady_clock::now();
        if (bInterrupt) {
            scan.Interrupt();
        }
        // Generous deadlines, which the measured times keep well within.
        const std::optional<int> nExit = scan.WaitForEnd(bInterrupt ? 6s : 3 * kCallTimeout);
        const double dSeconds = Seconds(std::chrono::steady_clock::now() - stopped);
        std::printf("tormaven-scan %s %.2f s after the server stopped%s\n",
                    nExit ? "ended" : "still ran", dSeconds,
                    bInterrupt ? " (Ctrl+C with the stop)" : "");
        if (!nExit) {
            ADD_FAILURE() << "still running " << dSeconds << " s after the stop";
            continue;
        }
        EXPECT_EQ(*nExit, bInterrupt ? 130 : 3);
        // The figures of what was read.
        EXPECT_TRUE(scan.Output().starts_with(strWide + "\t")) << scan.Output();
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
