// The uninstaller's script: the quoting of every path, and the real script
// run by sh on real trees: the order of the removals, missing files,
// foreign files, the update of the desktop's databases, the folders the
// installation made, the wait for the program's end and the removal of
// itself.

#include "app/UninstallScript.h"
#include "support/CTempTree.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// lstat looks at the link itself, so a link whose target is gone, such as the one to /nonexistent,
// still counts as existing.
bool Exists(const std::string& strPath) {
    struct stat st;
    return ::lstat(strPath.c_str(), &st) == 0;
}

// Runs a shell command line, returns its standard output; the exit status
// goes to *pnStatus.
std::string RunShell(const std::string& strCommand, int* pnStatus = nullptr) {
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    std::string strOut;
    if (pPipe == nullptr) {
        // *pnStatus is left untouched here, so callers start it at -1: a shell that never ran then
        // cannot pass for status 0.
        return strOut;
    }
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pPipe)) > 0) {
        strOut.append(buffer.data(), n);
    }
    const int nStatus = ::pclose(pPipe);
    if (pnStatus != nullptr) {
        *pnStatus = nStatus;
    }
    return strOut;
}

// A process id that no process has any more.
pid_t EndedPid() {
    // The child ends at once and is reaped below, which frees its id; a zombie would still hold it
    // and could look like a running program.
    const pid_t pid = ::fork();
    if (pid == 0) {
        _exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Inside single quotes sh takes every byte literally except the quote itself, so each quote
// becomes four characters: close, backslash, quote, reopen. For it's that gives 'it', then \',
// then 's'. An empty text still needs '' to remain a word.
TEST(UninstallScriptTest, QuotedWordsStandForTheirBytes) {
    const struct {
        const char* pszText;
        const char* pszWord;
    } cases[] = {
        {"/opt/tormaven/tormaven", "'/opt/tormaven/tormaven'"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"say \"hi\"", "'say \"hi\"'"},
        {"$HOME `id` $(id) \\ * ? ; & | < > ~", "'$HOME `id` $(id) \\ * ? ; & | < > ~'"},
        {"line\nbreak", "'line\nbreak'"},
        {"", "''"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteShellWord(c.pszText), c.pszWord) << c.pszText;
        // sh itself reads the word back as the same bytes.
        EXPECT_EQ(RunShell("printf '%s' " + QuoteShellWord(c.pszText)), c.pszText);
    }
}

// A program folder with odd names, the temporary base of the script, and
// the script written there.
class UninstallScriptRun : public ::testing::TestWithParam<const char*> {
protected:
    void Write(pid_t nPid, const std::vector<std::string>& rels,
               const std::vector<std::string>& madeFolders = {},
               const std::vector<UninstallDatabase>& databases = {}) {
        m_strFolder = m_tree.Sub(std::string("prog ") + GetParam());
        m_tree.MakeDir("tmp");
        m_strTempBase = m_tree.Sub("tmp/TMPabc123");
        m_tree.MakeFile("tmp/TMPabc123.TMP", 0);
        UninstallScriptParts parts;
        parts.nProgramPid = nPid;
        for (const std::string& strRel : rels) {
            parts.files.push_back(m_strFolder + "/" + strRel);
        }
        parts.strFolder = m_strFolder;
        for (const std::string& strRel : madeFolders) {
            parts.madeFolders.push_back(m_strFolder + "/" + strRel);
        }
        for (UninstallDatabase database : databases) {
            database.strFolder = m_strFolder + "/" + database.strFolder;
            parts.databases.push_back(database);
        }
        parts.strDoneMessage = "Done 'quoted' $HOME";
        parts.strIgnoreMessage = "Ignore *";
        parts.strTempBase = m_strTempBase;
        std::ofstream(m_strTempBase + ".sh") << BuildUninstallScript(parts);
    }
    std::string RunScript(int* pnStatus, const std::string& strPath = std::string()) const {
        const std::string strEnv = strPath.empty() ? "" : "PATH=" + QuoteShellWord(strPath) + " ";
        return RunShell(strEnv + "/bin/sh " + QuoteShellWord(m_strTempBase + ".sh") + " 2>&1",
                        pnStatus);
    }
    std::string Expected(const std::vector<std::string>& removed, bool bFolder,
                         const std::vector<std::string>& removedFolders = {}) const {
        std::string strOut;
        for (const std::string& strRel : removed) {
            strOut += "rm " + m_strFolder + "/" + strRel + "\n";
        }
        if (bFolder) {
            strOut += "rmdir " + m_strFolder + "\n";
        }
        for (const std::string& strRel : removedFolders) {
            strOut += "rmdir " + m_strFolder + "/" + strRel + "\n";
        }
        const std::string strRow(78, '*');
        return strOut + "*\n" + strRow + "\nDone 'quoted' $HOME\nIgnore *\n" + strRow + "\n*\n";
    }
    void ExpectTempGone() const {
        EXPECT_FALSE(Exists(m_strTempBase + ".sh"));
        EXPECT_FALSE(Exists(m_strTempBase + ".TMP"));
    }

    CTempTree m_tree;
    std::string m_strFolder;
    std::string m_strTempBase;
};

TEST_P(UninstallScriptRun, RemovesTheFilesInOrderSkipsMissingOnesAndTheEmptiedFolder) {
    const std::vector<std::string> rels{"t.hlp", "t.cnt", "t.gid", "t", "it's $x", "link"};
    // t.cnt and t.gid are listed but never made, so they leave no line in the output, while the
    // other four appear in list order.
    Write(EndedPid(), rels);
    m_tree.MakeFile(std::string("prog ") + GetParam() + "/t.hlp", 10);
    m_tree.MakeFile(std::string("prog ") + GetParam() + "/t", 10);
    m_tree.MakeFile(std::string("prog ") + GetParam() + "/it's $x", 10);
    m_tree.MakeLink(std::string("prog ") + GetParam() + "/link", "/nonexistent");
    // Read-only files go too.
    ::chmod((m_strFolder + "/t").c_str(), 0444);
    int nStatus = -1;
    EXPECT_EQ(RunScript(&nStatus), Expected({"t.hlp", "t", "it's $x", "link"}, true));
    EXPECT_EQ(nStatus, 0);
    EXPECT_FALSE(Exists(m_strFolder));
    EXPECT_TRUE(Exists(m_tree.Sub("tmp")));
    ExpectTempGone();
}

TEST_P(UninstallScriptRun, AForeignFileKeepsTheFolder) {
    Write(EndedPid(), {"t.hlp", "t.cnt", "t.gid", "t"});
    m_tree.MakeFile(std::string("prog ") + GetParam() + "/t", 10);
    m_tree.MakeFile(std::string("prog ") + GetParam() + "/mine.txt", 10);
    int nStatus = -1;
    // mine.txt is not on the script's list and rmdir takes only an empty folder, so the folder
    // stays and no rmdir line is expected.
    EXPECT_EQ(RunScript(&nStatus), Expected({"t"}, false));
    EXPECT_FALSE(Exists(m_strFolder + "/t"));
    EXPECT_TRUE(Exists(m_strFolder + "/mine.txt"));
    ExpectTempGone();
}

// The folders the installation made go once they are empty, a folder
// before the one that holds it; one that holds a foreign file stays, and so
// does its parent, and a link listed as a folder.
TEST_P(UninstallScriptRun, RemovesTheMadeFoldersThatAreEmptied) {
    const std::string strProg = std::string("prog ") + GetParam();
    const std::vector<std::string> made{"share/icons/a b/apps",
                                        "share/icons/mine/apps",
                                        "share/icons/a b",
                                        "share/icons/mine",
                                        "share/icons",
                                        "share/link",
                                        "share",
                                        "bin 'x'"};
    Write(EndedPid(),
          {"t", "share/icons/a b/apps/t.png", "share/icons/mine/apps/t.png", "bin 'x'/t"}, made);
    for (const char* pszRel :
         {"share/icons/a b/apps/t.png", "share/icons/mine/apps/t.png", "bin 'x'/t"}) {
        m_tree.MakeFile(strProg + "/" + pszRel, 10);
    }
    m_tree.MakeFile(strProg + "/share/icons/mine/apps/mine.png", 10);
    m_tree.MakeDir("empty");
    m_tree.MakeLink(strProg + "/share/link", m_tree.Sub("empty"));
    int nStatus = -1;
    EXPECT_EQ(RunScript(&nStatus),
              Expected({"share/icons/a b/apps/t.png", "share/icons/mine/apps/t.png", "bin 'x'/t"},
                       false, {"share/icons/a b/apps", "share/icons/a b", "bin 'x'"}));
    EXPECT_EQ(nStatus, 0);
    EXPECT_TRUE(Exists(m_strFolder + "/share/icons/mine/apps/mine.png"));
    EXPECT_TRUE(Exists(m_strFolder + "/share/link"));
    EXPECT_TRUE(Exists(m_tree.Sub("empty")));
    EXPECT_FALSE(Exists(m_strFolder + "/share/icons/a b"));
    ExpectTempGone();
}

// Once the files are gone, each database is brought up to date by its
// program on PATH, quietly, where its file is still kept; a database whose
// file went with the installation's files is not made anew; a program
// missing from PATH or failing ends nothing. Then the emptied folders go.
TEST_P(UninstallScriptRun, UpdatesTheDatabasesThatAreStillKept) {
    const std::string strProg = std::string("prog ") + GetParam();
    // The commands the script needs, without any database program.
    m_tree.MakeDir("tools");
    for (const char* pszTool : {"rm", "ls", "rmdir"}) {
        m_tree.MakeLink(std::string("tools/") + pszTool, std::string("/bin/") + pszTool);
    }
    // Programs that note their arguments (one line a call) and talk.
    const std::string strLog = m_tree.Sub("calls.log");
    m_tree.MakeDir("fake");
    for (const char* pszProgram : {"update-mime", "update-desktop", "update-failing"}) {
        const std::string strFake = m_tree.Sub(std::string("fake/") + pszProgram);
        std::ofstream(strFake) << "#!/bin/sh\nprintf '%s|%s\\n' \"${0##*/}\" \"$*\" >>"
                               << QuoteShellWord(strLog) << "\necho noise; echo noise >&2\n"
                               << (std::string(pszProgram) == "update-failing" ? "exit 1\n" : "");
        ::chmod(strFake.c_str(), 0755);
    }
    const std::vector<UninstallDatabase> databases{{"share/mime", "update-mime", "mime.cache"},
                                                   {"share/apps 'x'", "update-desktop", "cache"},
                                                   {"share/gone", "update-mime", "mime.cache"},
                                                   {"share/failing", "update-failing", "cache"},
                                                   {"share/absent", "update-absent", "cache"}};
    const std::vector<std::string> made{"share/mime", "share/gone", "share"};
    const std::vector<std::string> files{"t", "share/mime/packages/t.xml", "share/gone/mime.cache"};
    const std::string strPath = m_tree.Sub("fake") + ":" + m_tree.Sub("tools");
    for (const char* pszDir :
         {"share/mime/packages", "share/apps 'x'", "share/gone", "share/failing", "share/absent"}) {
        m_tree.MakeDir(strProg + "/" + pszDir);
    }
    for (const char* pszRel :
         {"share/mime/packages/t.xml", "share/mime/mime.cache", "share/apps 'x'/cache",
          "share/gone/mime.cache", "share/failing/cache", "share/absent/cache"}) {
        m_tree.MakeFile(strProg + "/" + pszRel, 10);
    }
    Write(EndedPid(), files, made, databases);
    int nStatus = -1;
    EXPECT_EQ(
        RunScript(&nStatus, strPath),
        Expected({"share/mime/packages/t.xml", "share/gone/mime.cache"}, false, {"share/gone"}));
    EXPECT_EQ(nStatus, 0);
    std::ifstream log(strLog);
    std::stringstream calls;
    calls << log.rdbuf();
    EXPECT_EQ(calls.str(), "update-mime|" + m_strFolder + "/share/mime\n" + "update-desktop|" +
                               m_strFolder + "/share/apps 'x'\n" + "update-failing|" + m_strFolder +
                               "/share/failing\n");
    EXPECT_TRUE(Exists(m_strFolder + "/share/mime/packages"));
    EXPECT_FALSE(Exists(m_strFolder + "/share/gone"));
    ExpectTempGone();
}

INSTANTIATE_TEST_SUITE_P(FolderNames, UninstallScriptRun,
                         ::testing::Values("plain", "with 'single' quotes",
                                           "with \"double\" quotes", "$HOME and $(id) and `id`",
                                           "back\\slash * ?"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // googletest allows only letters, digits and underscores in these
                             // names, so the folder names are replaced by their index, Name0 to
                             // Name4.
                             return "Name" + std::to_string(info.index);
                         });

// A class of its own lets the slow waiting test run with one folder name instead of all five.
class UninstallScriptWait : public UninstallScriptRun {};

TEST_P(UninstallScriptWait, NothingIsRemovedWhileTheProgramRuns) {
    const pid_t program = ::fork();
    if (program == 0) {
        ::pause();
        _exit(0);
    }
    Write(program, {"t"});
    m_tree.MakeFile(std::string("prog ") + GetParam() + "/t", 10);
    const std::string strCommand = "sh " + QuoteShellWord(m_strTempBase + ".sh") + " >/dev/null";
    // popen returns while the script still runs, so the files can be looked at meanwhile; its
    // output goes to /dev/null because nothing reads this pipe.
    FILE* pScript = ::popen(strCommand.c_str(), "r");
    ASSERT_NE(pScript, nullptr);
    // The script has had time to look at the program more than once.
    ::sleep(2);
    EXPECT_TRUE(Exists(m_strFolder + "/t"));
    EXPECT_TRUE(Exists(m_strTempBase + ".sh"));
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    // The program has to be killed and reaped before this call, since pclose waits for the script
    // and the script waits for the program to end.
    EXPECT_EQ(::pclose(pScript), 0);
    EXPECT_FALSE(Exists(m_strFolder));
    ExpectTempGone();
}

INSTANTIATE_TEST_SUITE_P(FolderNames, UninstallScriptWait, ::testing::Values("plain"));

} // namespace
