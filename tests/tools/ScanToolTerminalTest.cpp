#include "support/CTempTree.h"
#include "tools/CProgressLine.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::seconds;

struct TerminalRun {
    int nExit = -1;
    std::string strOut; // standard output and standard error, as the terminal got them
};

// Runs a shell command line on a pseudo-terminal of nColumns columns that
// is its standard input, output and error.
TerminalRun RunOnTerminal(const std::string& strCommand, unsigned short nColumns) {
    TerminalRun run;
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = nColumns;
    int fdMaster = -1;
    const pid_t pid = ::forkpty(&fdMaster, nullptr, nullptr, &size);
    if (pid < 0) {
        return run;
    }
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", strCommand.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fdMaster, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // EIO once the last of the command's processes has closed the terminal.
        if (n <= 0) {
            break;
        }
        run.strOut.append(buf, static_cast<size_t>(n));
    }
    ::close(fdMaster);
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    run.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return run;
}

std::string RunThroughPipe(const std::string& strCommand) {
    std::string strOut;
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    if (pPipe == nullptr) {
        return strOut;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pPipe)) > 0) {
        strOut.append(buf, n);
    }
    ::pclose(pPipe);
    return strOut;
}

// The texts of the progress lines: what stands between a carriage return
// and the erase to the line's end.
std::vector<std::string> ProgressTexts(const std::string& strOut) {
    std::vector<std::string> texts;
    for (size_t nEnd = strOut.find("\x1b[K"); nEnd != std::string::npos;
         nEnd = strOut.find("\x1b[K", nEnd + 1)) {
        const size_t nStart = strOut.rfind('\r', nEnd);
        if (nStart != std::string::npos && nStart + 1 < nEnd) {
            texts.push_back(strOut.substr(nStart + 1, nEnd - nStart - 1));
        }
    }
    return texts;
}

std::string Quote(const std::string& str) {
    return "'" + str + "'";
}

// The figures, the time and as much of the path as fits, its end kept;
// what a terminal cannot show safely as "?"; never wider than the
// terminal less its last column.
TEST(ProgressLine, TheTextFitsTheTerminal) {
    const std::string strLong = "/home/user/a rather long folder name/and another one/leaf";
    const struct {
        uint64_t nFolders, nFiles, nBytes;
        long long nSeconds;
        std::string strFolder;
        int nColumns;
        std::string strLine;
    } cases[] = {
        {1, 1, 1, 5, "/a", 80, "1 folder, 1 file, 1 byte, 0:05  /a"},
        {12345, 1234567, 12345678901, 65, "/x", 80,
         "12,345 folders, 1,234,567 files, 12,345,678,901 bytes, 1:05  /x"},
        {0, 0, 0, 3725, "/x", 80, "0 folders, 0 files, 0 bytes, 1:02:05  /x"},
        {2, 3, 4, 0, strLong, 50, "2 folders, 3 files, 4 bytes, 0:00  ...er one/leaf"},
        // Room for the figures and the cut mark only: no path.
        {2, 3, 4, 0, strLong, 39, "2 folders, 3 files, 4 bytes, 0:00"},
        // Narrower than the figures: they are cut.
        {2, 3, 4, 0, strLong, 10, "2 folders"},
        {2, 3, 4, 0, strLong, 0, ""},
        // Control characters, an escape sequence and bytes that are no UTF-8.
        {0, 0, 0, 0, "/a\tb\x1b[2Jc\xff\xfe\x7f", 80,
         "0 folders, 0 files, 0 bytes, 0:00  /a?b?[2Jc???"},
        // Wide characters take two columns: the cut never splits one.
        {0, 0, 0, 0, "/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 43,
         "0 folders, 0 files, 0 bytes, 0:00  /\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
        {0, 0, 0, 0, "/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 42,
         "0 folders, 0 files, 0 bytes, 0:00  ...\xe8\xaa\x9e"},
        // Room for the mark but for no character after it: no path.
        {0, 0, 0, 0, "/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 40,
         "0 folders, 0 files, 0 bytes, 0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nColumns) + " " + c.strFolder);
        EXPECT_EQ(CProgressLine::Format(c.nFolders, c.nFiles, c.nBytes, seconds(c.nSeconds),
                                        c.strFolder, c.nColumns),
                  c.strLine);
    }
}

// On a terminal the tool shows its progress on one line that it rewrites
// in place and erases before the result, which then stands alone; never
// wider than the terminal; and not at all with --quiet.
TEST(ProgressLine, OnATerminalErasedBeforeTheResult) {
    CTempTree tree;
    const std::string strName(120, 'n');
    tree.MakeFile("a/" + strName + "/f", 10);
    tree.MakeFile("b/g", 20);
    const std::string strScan = std::string(TORMAVEN_SCAN) + " " + Quote(tree.Path());
    const std::string strPlain = RunThroughPipe(strScan + " 2>/dev/null");
    ASSERT_TRUE(strPlain.starts_with(tree.Path() + "\t")) << strPlain;

    for (const unsigned short nColumns : {60, 200}) {
        SCOPED_TRACE(nColumns);
        const TerminalRun run = RunOnTerminal(strScan, nColumns);
        EXPECT_EQ(run.nExit, 0) << run.strOut;
        const std::vector<std::string> texts = ProgressTexts(run.strOut);
        ASSERT_FALSE(texts.empty()) << run.strOut;
        for (const std::string& strText : texts) {
            EXPECT_NE(strText.find(" folders, "), std::string::npos) << strText;
            EXPECT_LE(strText.size(), nColumns - 1u) << strText;
        }
        EXPECT_NE(texts.front().find(tree.Path().substr(tree.Path().size() - 10)),
                  std::string::npos)
            << texts.front();
        // The last line erased, then the result from the line's start.
        const size_t nResult = run.strOut.find(tree.Path() + "\t");
        ASSERT_NE(nResult, std::string::npos) << run.strOut;
        EXPECT_TRUE(run.strOut.substr(0, nResult).ends_with("\r\x1b[K")) << run.strOut;
        EXPECT_EQ(run.strOut.find("\x1b", nResult), std::string::npos) << run.strOut;
    }

    // An export to a file leaves the terminal as it was: a line, erased.
    const std::string strFile = tree.Sub("export.txt");
    TerminalRun run = RunOnTerminal(std::string(TORMAVEN_SCAN) + " --export " + Quote(tree.Path()) +
                                        " -o " + Quote(strFile),
                                    80);
    EXPECT_EQ(run.nExit, 0) << run.strOut;
    EXPECT_FALSE(ProgressTexts(run.strOut).empty()) << run.strOut;
    EXPECT_TRUE(run.strOut.ends_with("\r\x1b[K")) << run.strOut;

    run = RunOnTerminal(strScan + " --quiet", 80);
    EXPECT_EQ(run.nExit, 0);
    EXPECT_EQ(run.strOut.find('\x1b'), std::string::npos) << run.strOut;
    EXPECT_TRUE(run.strOut.starts_with(tree.Path() + "\t")) << run.strOut;
}

// The saved scans' commands show the same line while they calculate a
// folder and while they read a scan file or an export, and erase it before
// their result (or before they end, when they print none); --quiet leaves
// it out.
TEST(ProgressLine, TheSavedScansCommandsShowItToo) {
    CTempTree tree;
    tree.MakeFile("a/deep/f", 10);
    tree.MakeFile("b/g", 20);
    tree.MakeDir("files");
    const std::string strScan = std::string(TORMAVEN_SCAN) + " ";
    const std::string strFolder = Quote(tree.Path());
    const std::string strSaved = Quote(tree.Sub("files/saved.tmscan"));
    const std::string strExport = Quote(tree.Sub("files/saved.json"));
    const struct {
        std::string strArgs;
        // The result's first line, or empty for none.
        std::string strResult;
    } cases[] = {
        {"--save " + strSaved + " " + strFolder, ""},
        {"--save-ncdu " + strExport + " " + strFolder, ""},
        {"--open " + strSaved, tree.Path() + "\t"},
        {"--open " + strExport, tree.Path() + "\t"},
        {"--open " + strSaved + " --export", "Starting Folder : "},
        {"--compare " + strSaved + " " + strFolder, tree.Path() + "\t"},
        {"--compare " + strFolder + " " + strExport, tree.Path() + "\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strArgs);
        const TerminalRun run = RunOnTerminal(strScan + c.strArgs, 60);
        EXPECT_EQ(run.nExit, 0) << run.strOut;
        const std::vector<std::string> texts = ProgressTexts(run.strOut);
        ASSERT_FALSE(texts.empty()) << run.strOut;
        for (const std::string& strText : texts) {
            EXPECT_NE(strText.find(" folder"), std::string::npos) << strText;
            EXPECT_LE(strText.size(), 59u) << strText;
        }
        if (c.strResult.empty()) {
            EXPECT_TRUE(run.strOut.ends_with("\r\x1b[K")) << run.strOut;
            continue;
        }
        // The last line erased before the result (a note on stderr may
        // stand between them), nothing drawn after it.
        const size_t nResult = run.strOut.find(c.strResult);
        ASSERT_NE(nResult, std::string::npos) << run.strOut;
        const std::string strBefore = run.strOut.substr(0, nResult);
        EXPECT_EQ(strBefore.rfind("\x1b[K"), strBefore.rfind("\r\x1b[K") + 1) << run.strOut;
        EXPECT_EQ(run.strOut.find("\x1b", nResult), std::string::npos) << run.strOut;
    }
    for (const std::string& strArgs :
         {"--open " + strSaved, "--save " + strSaved + " " + strFolder}) {
        SCOPED_TRACE(strArgs);
        const TerminalRun run = RunOnTerminal(strScan + strArgs + " --quiet", 60);
        EXPECT_EQ(run.nExit, 0) << run.strOut;
        EXPECT_EQ(run.strOut.find('\x1b'), std::string::npos) << run.strOut;
    }
}

// Standard error on a pipe gets no progress line, even where the standard
// input and output are a terminal.
TEST(ProgressLine, NoneWhenStandardErrorIsAPipe) {
    CTempTree tree;
    tree.MakeFile("a/f", 10);
    const std::string strScan = std::string(TORMAVEN_SCAN) + " " + Quote(tree.Path());
    const std::string strBoth = RunThroughPipe(strScan + " 2>&1");
    EXPECT_EQ(strBoth.find('\r'), std::string::npos) << strBoth;
    EXPECT_EQ(strBoth.find('\x1b'), std::string::npos) << strBoth;
    EXPECT_EQ(strBoth, RunThroughPipe(strScan + " 2>/dev/null"));
    // The terminal's standard output, and stderr through cat to it.
    const TerminalRun run = RunOnTerminal(strScan + " 2>&1 | cat", 80);
    EXPECT_EQ(run.nExit, 0);
    EXPECT_EQ(run.strOut.find('\x1b'), std::string::npos) << run.strOut;
}

} // namespace
