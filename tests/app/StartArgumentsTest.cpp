#include "app/StartArguments.h"
#include "support/CConfigHome.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Args = std::vector<std::string>;

struct ArgumentCase {
    Args args; // after the program's path
    bool bUninstall;
    int nDelReg;
    std::string strFolder;
    bool bError;
};

// What the command line asks, read in a child whose root is strRoot (so
// that paths such as "/DelReg=1" can exist) and whose working folder is
// strCwd below it; empty when there is no such root to be had.
std::string ReadInRoot(const std::string& strRoot, const std::string& strCwd,
                       const std::string& strProgram, const Args& args) {
    std::optional<std::string> result = RunInChild([&]() -> std::string {
        if (::chroot(strRoot.c_str()) != 0) {
            return std::string("skip: chroot failed: ") + std::strerror(errno);
        }
        if (::chdir(strCwd.c_str()) != 0) {
            return "chdir failed";
        }
        ::setenv("PWD", strCwd.c_str(), 1);
        Args all{strProgram};
        all.insert(all.end(), args.begin(), args.end());
        const CStartArguments start = ReadStartArguments(all);
        return std::string(start.bUninstall ? "uninstall" : "-") + "|" +
               std::to_string(start.nDelReg) + "|" + start.strFolder + "|" +
               (start.strError.empty() ? "-" : "error");
    });
    return result.value_or("the child failed");
}

// Only the arguments are read, never the program's path; a path that
// exists is a path whatever it holds, "/Uninstall" and "/DelReg=" are
// switches only as whole arguments, "--" starts an option, and the folder
// is taken byte for byte and made absolute against the working folder.
TEST(StartArguments, SwitchesOptionsAndTheFolder) {
    CTempTree tree;
    tree.MakeDir("Uninstallers");
    tree.MakeDir("DelReg=1");
    tree.MakeDir("opt/x/Uninstall");
    tree.MakeDir("a folder/Uninstall now");
    tree.MakeDir("work/--x");
    tree.MakeDir(std::string("work/odd\xff\xfe"));
    const ArgumentCase cases[] = {
        {{}, false, 0, "", false},
        {{"/Uninstall"}, true, 0, "", false},
        {{"/DelReg=3", "/Uninstall"}, true, 3, "", false},
        {{"/uninstall"}, false, 0, "/uninstall", false},
        {{"/UNINSTALL"}, false, 0, "/UNINSTALL", false},
        {{"/Uninstal"}, false, 0, "/Uninstal", false},
        // A path that holds a switch is a path.
        {{"/Uninstallers"}, false, 0, "/Uninstallers", false},
        {{"/a folder/Uninstall now"}, false, 0, "/a folder/Uninstall now", false},
        {{"/opt/x/Uninstall"}, false, 0, "/opt/x/Uninstall", false},
        {{"/tmp/DelReg=1"}, false, 0, "/tmp/DelReg=1", false},
        {{"/DelReg=1"}, false, 0, "/DelReg=1", false},
        {{"/DelReg=5"}, false, 5, "", false},
        {{"/DelReg= -7x"}, false, -7, "", false},
        {{"/DelReg="}, false, 0, "", false},
        {{"/DelReg=2", "/DelReg=3"}, false, 2, "", false},
        {{"/folder", "/DelReg=42"}, false, 42, "/folder", false},
        {{"/DelReg=7", "/Uninstallers"}, false, 7, "/Uninstallers", false},
        // Options, and "--" before a folder that looks like one.
        {{"--bogus"}, false, 0, "", true},
        {{"--x"}, false, 0, "", true},
        {{"/Uninstallers", "--bogus=1"}, false, 0, "/Uninstallers", true},
        {{"--", "--x"}, false, 0, "/work/--x", false},
        {{"--", "/Uninstall"}, false, 0, "/Uninstall", false},
        {{"/Uninstallers", "/opt"}, false, 0, "/Uninstallers", true},
        // Made absolute and logical, the bytes kept.
        {{"./odd\xff\xfe/"}, false, 0, "/work/odd\xff\xfe", false},
        {{"--x/"}, false, 0, "", true},
        {{"./--x/"}, false, 0, "/work/--x", false},
        {{"///Uninstallers//"}, false, 0, "/Uninstallers", false},
        {{"../a folder/../Uninstallers"}, false, 0, "/Uninstallers", false},
    };
    for (const ArgumentCase& c : cases) {
        std::string strArgs;
        for (const std::string& strArg : c.args) {
            strArgs += " [" + strArg + "]";
        }
        SCOPED_TRACE(strArgs);
        const std::string strRead = ReadInRoot(tree.Path(), "/work", "/usr/bin/tormaven", c.args);
        if (strRead.starts_with("skip: ")) {
            GTEST_SKIP() << strRead;
        }
        EXPECT_EQ(strRead, std::string(c.bUninstall ? "uninstall" : "-") + "|" +
                               std::to_string(c.nDelReg) + "|" + c.strFolder + "|" +
                               (c.bError ? "error" : "-"));
    }
    // The program's own path is never read, whatever it holds.
    for (const char* pszProgram :
         {"/opt/x/Uninstall/tormaven", "/opt/DelReg=1/tormaven", "/Uninstall", "/DelReg=1"}) {
        EXPECT_EQ(ReadInRoot(tree.Path(), "/work", pszProgram, {}), "-|0||-") << pszProgram;
    }
    // Where "/Uninstall" is a path, it is that path.
    tree.MakeFile("Uninstall", 0);
    EXPECT_EQ(ReadInRoot(tree.Path(), "/work", "/usr/bin/tormaven", {"/Uninstall"}),
              "-|0|/Uninstall|-");
}

// The program given arguments it does not know ends at once with its
// usage on standard error and status 2: no window, no uninstaller, no
// settings written.
TEST(StartArguments, TheProgramRefusesWhatItDoesNotKnow) {
    CConfigHome config;
    CTempTree tree;
    for (const std::string& strArgs : {std::string("--bogus"), std::string("--x /Uninstall"),
                                       "'" + tree.Path() + "' '" + tree.Path() + "'"}) {
        SCOPED_TRACE(strArgs);
        const std::string strCommand = "timeout 60 env QT_QPA_PLATFORM=offscreen '" +
                                       std::string(TORMAVEN) + "' " + strArgs + " 2>&1";
        FILE* pPipe = ::popen(strCommand.c_str(), "r");
        ASSERT_NE(pPipe, nullptr);
        std::string strOut;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pPipe)) > 0) {
            strOut.append(buf, n);
        }
        const int nStatus = ::pclose(pPipe);
        EXPECT_EQ(WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1, 2) << strOut;
        EXPECT_NE(strOut.find("usage: tormaven [FOLDER]\n"), std::string::npos) << strOut;
        EXPECT_FALSE(config.FileBytes().has_value());
    }
}

// --help and --version are looked for before anything else is read,
// wherever they stand before "--": the first of them wins, and neither
// the switches nor a folder nor an unknown option are read then.
TEST(StartArguments, HelpAndVersionBeforeAnythingElse) {
    const struct {
        Args args;
        bool bHelp;
        bool bVersion;
    } cases[] = {
        {{"--help"}, true, false},
        {{"--version"}, false, true},
        {{"/Uninstall", "--help"}, true, false},
        {{"--bogus", "/nowhere", "--version", "--help"}, false, true},
        {{"/DelReg=1", "/tmp", "--help"}, true, false},
        {{"--", "--help"}, false, false},
        {{"--help=1"}, false, false},
        {{"-help"}, false, false},
    };
    for (const auto& c : cases) {
        Args all{"/usr/bin/tormaven"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        const CStartArguments start = ReadStartArguments(all);
        SCOPED_TRACE(all.back());
        EXPECT_EQ(start.bHelp, c.bHelp);
        EXPECT_EQ(start.bVersion, c.bVersion);
        if (c.bHelp || c.bVersion) {
            EXPECT_FALSE(start.bUninstall);
            EXPECT_EQ(start.nDelReg, 0);
            EXPECT_EQ(start.strFolder, "");
            EXPECT_EQ(start.strError, "");
        }
    }
}

// The program prints its help or its version on standard output and ends
// with status 0, without a display and without touching the settings; the
// version is the project's.
TEST(StartArguments, TheProgramPrintsHelpAndVersion) {
    CConfigHome config;
    const std::string strVersion =
        std::string("tormaven (Tormaven) ") + TORMAVEN_PROJECT_VERSION +
        "\nCopyright (C) The Tormaven Developers\nAll rights reserved.\n";
    const struct {
        const char* pszArgs;
        std::string strOut;
    } cases[] = {
        {"--version", strVersion},
        {"/Uninstall --version", strVersion},
        {"--help", kStartHelp},
        {"--bogus --help", kStartHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszArgs);
        const std::string strCommand =
            "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
            std::string(TORMAVEN) + "' " + c.pszArgs + " 2>/dev/null";
        FILE* pPipe = ::popen(strCommand.c_str(), "r");
        ASSERT_NE(pPipe, nullptr);
        std::string strOut;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pPipe)) > 0) {
            strOut.append(buf, n);
        }
        const int nStatus = ::pclose(pPipe);
        EXPECT_EQ(WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1, 0);
        EXPECT_EQ(strOut, c.strOut);
        EXPECT_FALSE(config.FileBytes().has_value());
    }
    // Every argument and the exit status are in the help.
    for (const char* pszWord : {"FOLDER", "/Uninstall", "/DelReg=N", "--help", "--version", "--",
                                "Tormaven.conf", "SIGTERM", "Exit status"}) {
        EXPECT_NE(std::string(kStartHelp).find(pszWord), std::string::npos) << pszWord;
    }
}

} // namespace
