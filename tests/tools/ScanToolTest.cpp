/*
 * Runs the command-line scanner as a child process through the shell and checks what it prints and
 * the status it ends with: 0 for success, 1 when a folder, a file or memory fails it, 2 for a
 * wrong command line, 3 when folders could not be read and 130 after an interrupt. Small helpers
 * build the command text, and others split the output into lines and tab-separated fields. Each
 * test builds its own temporary tree before it runs the tool, and takes its expected figures from
 * known sizes, from find and du, or from a second run of the tool. Tests that depend on the
 * export's settings also hold a settings folder for as long as they run.
 */
#include "support/CConfigHome.h"
#include "support/CTempTree.h"
#include "support/CommandRun.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Tabs, line breaks and backslashes stay literal inside single quotes. str must hold no
// apostrophe, which would end the quotes early.
std::string Quote(const std::string& str) {
    return "'" + str + "'";
}

// Only the command line is built here; the caller runs it, alone or behind a "cd". Messages are
// dropped, so tests that check them build their own line for RunCommandWithStderr.
std::string Scan(const std::string& strArgs) {
    return std::string(TORMAVEN_SCAN) + " " + strArgs + " 2>/dev/null";
}

// An empty field between two tabs is kept, but a tab at the very end adds none: "a\t\tb" gives
// three fields and "a\t" one. An empty line gives no fields.
std::vector<std::string> Fields(const std::string& strLine) {
    std::vector<std::string> fields;
    std::istringstream in(strLine);
    std::string strField;
    while (std::getline(in, strField, '\t')) {
        fields.push_back(strField);
    }
    return fields;
}

// The final line break adds no empty line, so the count is that of the printed lines. A carriage
// return before the break stays in the line.
std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    std::istringstream in(strText);
    std::string strLine;
    while (std::getline(in, strLine)) {
        lines.push_back(strLine);
    }
    return lines;
}

// A tree of assorted entries: nested folders, exact sizes, links, a loop,
// names that are not 8.3 and not UTF-8.
void MakeAssortedTree(const CTempTree& tree) {
    uint64_t nSize = 1;
    for (int i = 0; i < 12; ++i) {
        // The twelve numbers are spread over d0 to d3. A folder comes into being with its first
        // file, so sub_folder_0, which gets none, does not exist.
        std::string strDir = "d" + std::to_string(i % 4) + "/sub_folder_" + std::to_string(i);
        for (int j = 0; j < i; ++j) {
            tree.MakeFile(strDir + "/file_" + std::to_string(j) + ".dat", nSize);
            // Multiplying before the remainder gives 1, 7, 49, 343, 2401, 16807, 17646 and so on:
            // fixed for every run and always below 100003.
            nSize = nSize * 7 % 100003;
        }
    }
    // The string is split because the hexadecimal escape would otherwise take in the "e" that
    // follows it.
    tree.MakeFile("Gr\xc3\xb6\xc3\x9f"
                  "e/x",
                  4096);
    // A folder name with a byte that no UTF-8 text contains, holding a file that counts as a file
    // but adds no bytes.
    tree.MakeFile("bad\xff/y", 0);
    // This link points back to the root and the next one to nothing. Both must be counted as
    // entries of their own and not followed.
    tree.MakeLink("d0/loop", "..");
    tree.MakeLink("d1/dangling", "nowhere/at/all");
    tree.MakeDir("empty/deeper/still");
}

TEST(ScanTool, RootTotalsMatchFind) {
    CTempTree tree;
    MakeAssortedTree(tree);
    const std::string strRoot = Quote(tree.Path());
    // Everything that is no folder is listed with its own size, links included. The doubled
    // backslashes leave \n for find to turn into a line break.
    CommandRun files = RunCommand("find " + strRoot + " -xdev ! -type d -printf '%s\\n'");
    // The start folder is left out with -mindepth 1, as the tool's count of folders leaves it out.
    CommandRun folders = RunCommand("find " + strRoot + " -xdev -mindepth 1 -type d | wc -l");
    ASSERT_EQ(files.nExit, 0);
    uint64_t nSum = 0;
    uint64_t nCount = 0;
    for (const std::string& strSize : Lines(files.strOut)) {
        nSum += std::stoull(strSize);
        ++nCount;
    }
    // Leaving out the row of the root's own files must not change the totals in the root's line,
    // so both values are held to the same sums.
    for (const char* pszIncl : {"0", "1"}) {
        CommandRun scan = RunCommand(Scan(strRoot + " --unit 0 --incl-myself " + pszIncl));
        ASSERT_EQ(scan.nExit, 0);
        // at() throws when the tool printed nothing, which fails the test instead of reading past
        // the end.
        std::vector<std::string> root = Fields(Lines(scan.strOut).at(0));
        ASSERT_EQ(root.size(), 6u);
        EXPECT_EQ(root[0], tree.Path());
        EXPECT_EQ(root[1], std::to_string(nSum));
        EXPECT_EQ(root[2], std::to_string(nSum)) << "unit 0 allocates the sizes";
        EXPECT_EQ(root[3], "0");
        EXPECT_EQ(root[4], std::to_string(nCount));
        // Compared as numbers, since the output of wc ends in a line break that std::stoull
        // ignores.
        EXPECT_EQ(std::stoull(root[5]), std::stoull(folders.strOut));
    }
}

TEST(ScanTool, ChildrenInTheChosenOrder) {
    CTempTree tree;
    tree.MakeFile("small/f", 10);
    tree.MakeFile("large/f", 30);
    tree.MakeFile("own", 60);
    CommandRun run = RunCommand(Scan(Quote(tree.Path()) + " --unit 0 --sort 1"));
    ASSERT_EQ(run.nExit, 0);
    std::vector<std::string> lines = Lines(run.strOut);
    ASSERT_EQ(lines.size(), 4u);
    // The sizes add up to 100, so the shares are the sizes divided by 100. The "." row stands for
    // the file directly in the root, and its last two fields are 1 file and 2 folders.
    EXPECT_EQ(lines[1], ".\t60\t0.6000\t60\t0.6000\t1\t2");
    EXPECT_EQ(lines[2], "large\t30\t0.3000\t30\t0.3000\t1\t0");
    EXPECT_EQ(lines[3], "small\t10\t0.1000\t10\t0.1000\t1\t0");
    // The options are written with "=" this time. Without the root's own 60 bytes the shares are
    // taken of 40, which makes "large" 30 / 40 = 0.7500.
    run = RunCommand(Scan(Quote(tree.Path()) + " --unit=0 --sort=10 --incl-myself=0"));
    lines = Lines(run.strOut);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Fields(lines[1]).at(0), "large");
    EXPECT_EQ(Fields(lines[2]).at(0), "small");
    EXPECT_EQ(Fields(lines[1]).at(2), "0.7500");
}

TEST(ScanTool, NamesWithTabsLineBreaksAndBackslashesAreEscaped) {
    CTempTree tree;
    // The root's own name needs escaping too. "lit\\t" is a backslash and a
    // letter, which must not read back as the tab of "tab\tname".
    const std::string strRoot = tree.Sub("root\tdir");
    // Each name has a size of its own from 1 to 6, by which its row is recognised later. The last
    // name holds all four escaped characters at once.
    const struct {
        std::string strName;
        std::string strEscaped;
        uint64_t nSize;
    } cases[] = {
        {"tab\tname", "tab\\tname", 1},     {"new\nline", "new\\nline", 2},
        {"car\rreturn", "car\\rreturn", 3}, {"back\\slash", "back\\\\slash", 4},
        {"lit\\t", "lit\\\\t", 5},          {"all\t\r\n\\", "all\\t\\r\\n\\\\", 6},
    };
    for (const auto& c : cases) {
        tree.MakeFile("root\tdir/" + c.strName + "/f", c.nSize);
    }
    CommandRun run = RunCommand(Scan(Quote(strRoot) + " --unit 0 --incl-myself 0"));
    ASSERT_EQ(run.nExit, 0);
    // The plain output uses no carriage return of its own, so one found here would be an unescaped
    // one from a name.
    EXPECT_EQ(run.strOut.find('\r'), std::string::npos);
    std::vector<std::string> lines = Lines(run.strOut);
    // One line for the root and one for each case, as --incl-myself 0 leaves out the "." row. An
    // unescaped line break would add a line, and an unescaped tab would add a field to the counts
    // checked below.
    ASSERT_EQ(lines.size(), 1 + std::size(cases));
    std::vector<std::string> root = Fields(lines[0]);
    ASSERT_EQ(root.size(), 6u) << lines[0];
    EXPECT_EQ(root[0], tree.Path() + "/root\\tdir");
    // Rows are looked up by their escaped name, which keeps the test independent of the order they
    // are printed in.
    std::map<std::string, std::string> sizeByName;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 7u) << lines[i];
        sizeByName[fields[0]] = fields[1];
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strEscaped);
        // The name has to be checked first, because operator[] would add a missing one with an
        // empty size.
        ASSERT_TRUE(sizeByName.contains(c.strEscaped));
        EXPECT_EQ(sizeByName[c.strEscaped], std::to_string(c.nSize));
    }
}

// The tool run as the unprivileged user "nobody" on a tree where one or
// more sub-folders (each holding a file) cannot be listed beside one
// readable sub-folder.
TEST(ScanTool, UnreadFoldersAreReportedWithStatus3) {
    // This stays empty for an ordinary user, who then runs the tool directly. Root reads folders
    // whatever their mode, so the tool has to run as another user there.
    std::string strAs;
    if (::geteuid() == 0) {
        strAs = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        // Without arguments the tool ends with status 2, as ErrorsAndUsage checks. Another status
        // means that setpriv, or the tool under that user, could not be started.
        if (RunCommand(strAs + TORMAVEN_SCAN + " 2>/dev/null").nExit != 2) {
            GTEST_SKIP() << "cannot run the tool as the user nobody with setpriv";
        }
    }
    const struct {
        int nLocked;
        const char* pszMessage;
    } cases[] = {
        {1, "tormaven-scan: 1 folder could not be read; their figures are missing\n"},
        {3, "tormaven-scan: 3 folders could not be read; their figures are missing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLocked);
        CTempTree tree;
        tree.MakeFile("readable/f", 100);
        for (int i = 0; i < c.nLocked; ++i) {
            const std::string strLocked = "locked" + std::to_string(i);
            tree.MakeFile(strLocked + "/hidden", 50);
            // The mode is taken away only after the file is in place, since an ordinary user could
            // not create it in a locked folder.
            tree.Chmod(strLocked, 0);
        }
        // The user has to be able to enter and list the tree itself; otherwise the root would be
        // the unread folder and the counts below would be wrong.
        if (RunCommand(strAs + "test -x " + Quote(tree.Path()) + " -a -r " + Quote(tree.Path()))
                .nExit != 0) {
            GTEST_SKIP() << "the temporary tree lies where the user nobody cannot reach it";
        }
        if (RunCommand(strAs + "test -r " + Quote(tree.Sub("locked0"))).nExit == 0) {
            GTEST_SKIP() << "a folder of mode 000 stays readable without privileges";
        }
        // Order 10 sorts by name, which puts locked0, locked1 and so on before "readable" and so
        // fixes the line on which each one is expected.
        CommandRun run = RunCommandWithStderr(strAs + TORMAVEN_SCAN + " " + Quote(tree.Path()) +
                                              " --unit 0 --incl-myself 0 --sort 10");
        EXPECT_EQ(run.nExit, 3);
        EXPECT_EQ(run.strErr, c.pszMessage);
        std::vector<std::string> lines = Lines(run.strOut);
        // The root, one line for each locked folder, and "readable": with three locked folders
        // that makes five lines.
        ASSERT_EQ(lines.size(), 2u + c.nLocked);
        std::vector<std::string> root = Fields(lines[0]);
        ASSERT_EQ(root.size(), 6u);
        // Only the readable 100 bytes count; the 50 in each locked folder are missing from the
        // size as their files are from the count.
        EXPECT_EQ(root[1], "100");
        EXPECT_EQ(root[4], "1");
        for (int i = 0; i < c.nLocked; ++i) {
            // A folder that could not be listed keeps its row, with zeros for all its figures.
            EXPECT_EQ(lines[1 + i], "locked" + std::to_string(i) + "\t0\t0.0000\t0\t0.0000\t0\t0");
        }
        EXPECT_EQ(lines.back(), "readable\t100\t1.0000\t100\t1.0000\t1\t0");
    }
}

TEST(ScanTool, EveryThreadCountPrintsTheSameFigures) {
    CTempTree tree;
    MakeAssortedTree(tree);
    // The reference run names no order while the runs below ask for --sort 1. Equal output
    // therefore also holds the default order to be 1.
    const CommandRun one = RunCommand(Scan(Quote(tree.Path()) + " --threads 1"));
    ASSERT_EQ(one.nExit, 0);
    for (const char* pszThreads : {"0", "2", "8", "64"}) {
        const CommandRun run =
            RunCommand(Scan(Quote(tree.Path()) + " --threads " + pszThreads + " --sort 1"));
        EXPECT_EQ(run.nExit, 0) << pszThreads;
        EXPECT_EQ(run.strOut, one.strOut) << pszThreads;
    }
}

// Writes nBytes of data (no hole) into strPath.
void WriteData(const std::string& strPath, size_t nBytes) {
    std::ofstream out(strPath, std::ios::binary);
    // The stream closes as the function returns, so all the data is handed to the system before
    // the next command looks at the file.
    out << std::string(nBytes, 'x');
}

// The root's allocated size from the plain output.
std::string RootAlloc(const CommandRun& run) {
    return Fields(Lines(run.strOut).at(0)).at(2);
}

TEST(ScanTool, DiskBlocksAndHardLinksOnceGiveWhatDuSays) {
    CTempTree tree;
    tree.MakeDir("a/b");
    tree.MakeDir("c");
    WriteData(tree.Sub("a/b/data"), 50000);
    ASSERT_EQ(::link(tree.Sub("a/b/data").c_str(), tree.Sub("c/again").c_str()), 0);
    // A sparse file: ten megabytes without a block of data.
    tree.MakeFile("a/hole", 10 << 20);
    WriteData(tree.Sub("small"), 10);
    const std::string strRoot = Quote(tree.Path());
    // du gives bytes with -B1 and counts a file with several names once; -l in the next command
    // counts it under each name. It includes the blocks of the folders themselves, which is why
    // the tool runs with --excl-dirent 0.
    const CommandRun du = RunCommand("du -sB1 " + strRoot + " | cut -f1");
    const CommandRun duEach = RunCommand("du -sB1 -l " + strRoot + " | cut -f1");
    ASSERT_EQ(du.nExit, 0);
    const CommandRun once =
        RunCommand(Scan(strRoot + " --unit blocks --excl-dirent 0 --hard-links once"));
    ASSERT_EQ(once.nExit, 0);
    // The line break is added because the output of cut ends with one.
    EXPECT_EQ(RootAlloc(once) + "\n", du.strOut);
    // The two names of the data file count as one beside "hole" and "small", which makes 3;
    // counted by name they make the 4 expected below.
    EXPECT_EQ(Fields(Lines(once.strOut).at(0)).at(4), "3");
    const CommandRun each = RunCommand(Scan(strRoot + " --unit blocks --excl-dirent 0"));
    EXPECT_EQ(RootAlloc(each) + "\n", duEach.strOut);
    EXPECT_EQ(Fields(Lines(each.strOut).at(0)).at(4), "4");
    // A number after the blocks is a unit again.
    const CommandRun unit = RunCommand(Scan(strRoot + " --unit blocks --unit 0"));
    // Unit 0 takes the plain sizes again, so the sparse file counts in full and the linked data
    // twice: 100000 + 10485760 + 10 = 10585770.
    EXPECT_EQ(RootAlloc(unit), std::to_string(2 * 50000 + (10 << 20) + 10));
}

TEST(ScanTool, ErrorsAndUsage) {
    CTempTree tree;
    // Status 1 is for a proper command whose folder is missing, 2 for a command line that is
    // wrong. Several cases sit right at a limit: 2147483648 is one more than a signed 32-bit
    // number holds, -1 is a valid unit and -2 is not, and 256 threads are accepted but 257 are
    // not. "Blocks" shows that upper and lower case matter.
    struct Case {
        std::string strArgs;
        int nExit;
    } cases[] = {
        {Quote(tree.Sub("missing")), 1},
        {"", 2},
        {Quote(tree.Path()) + " --unit", 2},
        {Quote(tree.Path()) + " --unit -2", 2},
        {Quote(tree.Path()) + " --unit 2147483648", 2},
        {Quote(tree.Path()) + " --sort 11", 2},
        {Quote(tree.Path()) + " --incl-myself yes", 2},
        {Quote(tree.Path()) + " --bogus 1", 2},
        {Quote(tree.Path()) + " " + Quote(tree.Path()), 2},
        {Quote(tree.Path()) + " --unit -1 --excl-dirent 0", 0},
        {Quote(tree.Path()) + " --threads -1", 2},
        {Quote(tree.Path()) + " --threads 257", 2},
        {Quote(tree.Path()) + " --threads two", 2},
        {Quote(tree.Path()) + " --threads 256", 0},
        {Quote(tree.Path()) + " --unit blocks", 0},
        {Quote(tree.Path()) + " --unit=blocks --unit 512", 0},
        {Quote(tree.Path()) + " --unit Blocks", 2},
        {Quote(tree.Path()) + " --hard-links once", 0},
        {Quote(tree.Path()) + " --hard-links=each", 0},
        {Quote(tree.Path()) + " --hard-links twice", 2},
        {Quote(tree.Path()) + " --hard-links", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCommand(Scan(c.strArgs)).nExit, c.nExit) << c.strArgs;
    }
}

// A start folder given absolute or relative is printed logical the same
// way, with the figures of the folder the system reaches through it: ".."
// after a link goes where the link leads, three leading separators are one,
// and "--" comes before a folder that looks like an option. "T" stands for
// the tree, "R" for its real path, "-" for the status alone.
TEST(ScanTool, StartFolderIsTheOneTheSystemReaches) {
    CTempTree tree;
    tree.MakeFile("c/f", 1000);
    // The decoy catches a path that is shortened as text: "link/../x" would then become this x
    // with 7 bytes, while the system goes through the link to real/sub, up to real, and finds
    // real/x with 30.
    tree.MakeFile("x/decoy", 7);
    tree.MakeFile("real/r", 50);
    tree.MakeFile("real/x/f", 30);
    tree.MakeDir("real/sub");
    tree.MakeLink("link", "real/sub");
    tree.MakeFile("--x/f", 3);
    // With a null second argument realpath allocates the result, which is copied into a string and
    // then released with free. The tree's own path may run through a link, and the way through
    // ".." comes out at the real one.
    char* pszReal = ::realpath(tree.Path().c_str(), nullptr);
    ASSERT_NE(pszReal, nullptr);
    const std::string strReal = pszReal;
    std::free(pszReal);
    // Only the first "T" or "R" is replaced, so a pattern may hold just one of them and no other
    // capital T or R before it.
    auto fill = [&](std::string str) {
        const size_t nAt = str.find_first_of("TR");
        if (nAt != std::string::npos) {
            str.replace(nAt, 1, str[nAt] == 'T' ? tree.Path() : strReal);
        }
        return str;
    };
    const struct {
        const char* pszArgs;
        const char* pszFolder; // the folder whose figures are printed
        int nExit;
    } cases[] = {
        {"'T/c/../c/.'", "T/c", 0}, {"'///T/c'", "T/c", 0},       {"'T/link/../'", "R/real", 0},
        {"link/..", "R/real", 0},   {"link/../x", "R/real/x", 0}, {"'T/link/../x'", "R/real/x", 0},
        {"missing/../c", "-", 1},   {"-- --x", "T/--x", 0},       {"--unit 0 -- ./--x", "T/--x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszArgs);
        // The "cd" gives the relative folders their starting point. "--unit 0" has to stand before
        // the case's arguments, since after a "--" it would be taken for a folder.
        const CommandRun run =
            RunCommand("cd " + Quote(tree.Path()) + " && " + Scan("--unit 0 " + fill(c.pszArgs)));
        EXPECT_EQ(run.nExit, c.nExit);
        if (c.nExit == 0) {
            const std::string strFolder = fill(c.pszFolder);
            // The same folder given by its absolute path is the reference, so the whole output is
            // compared and not just the name.
            const CommandRun direct = RunCommand(Scan(Quote(strFolder) + " --unit 0"));
            ASSERT_EQ(direct.nExit, 0);
            EXPECT_EQ(Fields(Lines(run.strOut).at(0)).at(0), strFolder);
            EXPECT_EQ(run.strOut, direct.strOut);
        }
    }
}

// A shell without job control starts a background command with SIGINT ignored, so the tool has to
// set a handler of its own for the signal to reach it. The final "wait" makes the tool's status
// that of the whole command.
TEST(ScanTool, InterruptStopsAndPrintsThePartialResult) {
    // Every drive of the machine takes longer than the moment the tool is
    // given before the interrupt arrives.
    CommandRun run = RunCommand(std::string(TORMAVEN_SCAN) +
                                " '\\\\MYMACHINE\\\\' 2>/dev/null & pid=$!; sleep 0.3; "
                                "kill -INT $pid; wait $pid");
    // Status 0 means that the calculation was over before the signal came, and there is no partial
    // result to look at.
    if (run.nExit == 0) {
        GTEST_SKIP() << "the machine's drives were totalled before the interrupt";
    }
    // 130 is 128 plus 2, the number of SIGINT. A process simply killed by the signal would give
    // the same status, so the printed first line is checked too.
    EXPECT_EQ(run.nExit, 130);
    ASSERT_FALSE(Lines(run.strOut).empty());
    EXPECT_EQ(Fields(Lines(run.strOut).at(0)).at(0), "My Computer");
}

// ---------------------------------------------------------------------------------------
// The export

std::string ReadFileBytes(const std::string& strFile) {
    std::ifstream in(strFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Like Scan, this returns a command line that drops the messages, and runs nothing.
std::string Export(const std::string& strArgs) {
    return Scan("--export " + strArgs);
}

// The settings file gives the export's settings, the options override
// them; without --export the settings file is not read.
TEST(ScanTool, ExportTakesTheSettingsAndTheOptions) {
    // The settings file written through this object is the one the exports below read, so it has
    // to live until the last of them.
    CConfigHome config;
    CTempTree tree;
    tree.MakeFile("big/f", 3000);
    tree.MakeFile("big/g", 1000);
    tree.MakeFile("small/f", 1000);
    tree.MakeFile("own", 0);
    const std::string strHeader = "Starting Folder : " + tree.Path() + "\r\n";
    // Defaults: the size's order, the default parts.
    CommandRun run = RunCommand(Export(Quote(tree.Path())));
    EXPECT_EQ(run.nExit, 0);
    // The shares are taken of 5000 bytes: 4000 is 0.8000 and 1000 is 0.2000. The "." row comes
    // last with no bytes, but with its one file and the two folders.
    EXPECT_EQ(run.strOut, strHeader + "File Size\tFile Size(%)\tFiles\tFolders\tName\r\n"
                                      "4000\t0.8000\t2\t0\tbig\r\n"
                                      "1000\t0.2000\t1\t0\tsmall\r\n"
                                      "0\t0.0000\t1\t2\t.\r\n");
    // Files and names (8 + 32), by name, without the own files.
    config.PutFile("ShownParts=40\nSortOrder=10\nInclMyself=No\nShowSize=No\n");
    run = RunCommand(Export(Quote(tree.Path())));
    EXPECT_EQ(run.nExit, 0);
    // ShownParts=40 leaves the columns of files and names, and InclMyself=No takes away the "."
    // row.
    EXPECT_EQ(run.strOut, strHeader + "Files\tName\r\n2\tbig\r\n1\tsmall\r\n");
    // Options over the settings: sizes (2) and folders (16) with sizes
    // shown again, in descending name order, with full paths.
    run = RunCommand(Export(Quote(tree.Path()) +
                            " --parts 50 --sort 9 --show-size 1 --show-percent 0 --full-path 1"));
    EXPECT_EQ(run.nExit, 0);
    // 50 is 2 + 16 + 32: sizes, folders and names. Order 9 puts "small" before "big". No option
    // speaks of the root's own files, so InclMyself=No from the settings still keeps the "." row
    // out.
    EXPECT_EQ(run.strOut, strHeader + "File Size\tFolders\tName\r\n1000\t0\t" + tree.Path() +
                              "/small\r\n4000\t0\t" + tree.Path() + "/big\r\n");
    // The plain output keeps the program's defaults: the own files are
    // there although the settings leave them out.
    run = RunCommand(Scan(Quote(tree.Path())));
    // The root, both folders and the "." row make four lines.
    ASSERT_EQ(Lines(run.strOut).size(), 4u);
    EXPECT_EQ(Fields(Lines(run.strOut)[3]).at(0), ".");

    run = RunCommand(std::string(TORMAVEN_SCAN) + " --help");
    EXPECT_EQ(run.nExit, 0);
    EXPECT_TRUE(run.strOut.starts_with("usage: tormaven-scan FOLDER"));
    for (const char* pszOption :
         {"--export", "-o FILE", "--parts", "--show-size", "--show-percent", "--full-path",
          "--size-unit", "--unit blocks", "--hard-links", "--quiet", "--version"}) {
        EXPECT_NE(run.strOut.find(pszOption), std::string::npos) << pszOption;
    }
}

TEST(ScanTool, ExportTakesDiskBlocksAndHardLinksFromTheSettings) {
    CConfigHome config;
    CTempTree tree;
    tree.MakeDir("a");
    // Real data, so that the file has blocks on the disk, in contrast to "hole" below, which is to
    // have a size but no data blocks.
    WriteData(tree.Sub("a/data"), 5000);
    ASSERT_EQ(::link(tree.Sub("a/data").c_str(), tree.Sub("a/again").c_str()), 0);
    tree.MakeFile("a/hole", 1 << 20);
    const std::string strDir = Quote(tree.Path());
    const std::string strHeader =
        "Starting Folder : " + tree.Path() + "\r\n" + "File Size\tAllocation\tFiles\tName\r\n";
    struct stat st;
    ASSERT_EQ(::stat(tree.Sub("a/data").c_str(), &st), 0);
    // stat counts st_blocks in units of 512 bytes, whatever the block size of the file system is.
    const std::string strBlocks = std::to_string(st.st_blocks * 512);
    // 46 is 2 + 4 + 8 + 32: size, allocation, files and names. AllocUnit=512 is given together
    // with DiskBlocks=Yes to show that the blocks win over the unit.
    config.PutFile("ShownParts=46\nShowPercent=No\nInclMyself=No\nDiskBlocks=Yes\n"
                   "HardLinksOnce=Yes\nAllocUnit=512\nDispSizeUnit=3\n");
    CommandRun run = RunCommand(Export(strDir));
    EXPECT_EQ(run.nExit, 0);
    // Both names of the data file count once, so the size is 5000 + 1048576 = 1053576 and there
    // are 2 files. The allocation is that of the data alone.
    EXPECT_EQ(run.strOut,
              strHeader + std::to_string(5000 + (1 << 20)) + "\t" + strBlocks + "\t2\ta\r\n");
    // The options over the settings: a unit of 512, each name.
    run = RunCommand(Export(strDir + " --unit 512 --hard-links each"));
    // A unit given as an option ends the counting of blocks that the settings asked for. 5000
    // bytes round up to ten units, 5120, and count twice; the sparse file is already 2048 whole
    // units. Three names make 3 files.
    EXPECT_EQ(run.strOut, strHeader + std::to_string(2 * 5000 + (1 << 20)) + "\t" +
                              std::to_string(2 * 5120 + (1 << 20)) + "\t3\ta\r\n");
}

// --help and --version are read before everything else, wherever they
// stand before "--", and print to stdout with status 0; an option's value
// or an argument after "--" is no such option.
TEST(ScanTool, HelpAndVersionComeFirst) {
    CTempTree tree;
    const std::string strVersion =
        std::string("tormaven-scan (Tormaven) ") + TORMAVEN_PROJECT_VERSION +
        "\nCopyright (C) The Tormaven Developers\nAll rights reserved.\n";
    // Where both options are given, the first one wins, even after values that would be refused
    // otherwise. In "--user --help" and "-o --version" the second word is the value of the first.
    // In "-- --help" it is a folder, which does not exist, hence status 1. An empty pszOut matches
    // any output, so those cases rest on the status.
    const struct {
        std::string strArgs;
        int nExit;
        const char* pszOut; // the start of stdout
    } cases[] = {
        {"--version", 0, "tormaven-scan (Tormaven) "},
        {"--help", 0, "usage: tormaven-scan FOLDER"},
        {Quote(tree.Path()) + " --unit x --sort 99 --version --help", 0,
         "tormaven-scan (Tormaven) "},
        {"--bogus --help --version", 0, "usage: tormaven-scan FOLDER"},
        {"--export one two -o FILE --version", 0, "tormaven-scan (Tormaven) "},
        {"--user --help", 2, ""},
        {Quote(tree.Path()) + " -o --version", 2, ""},
        {"-- --help", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strArgs);
        const CommandRun run = RunCommandWithStderr(std::string(TORMAVEN_SCAN) + " " + c.strArgs);
        EXPECT_EQ(run.nExit, c.nExit) << run.strErr;
        EXPECT_TRUE(run.strOut.starts_with(c.pszOut)) << run.strOut;
        if (c.nExit == 0) {
            // Nothing may be said about the wrong options standing beside --help or --version.
            EXPECT_EQ(run.strErr, "");
        }
    }
    // The table compares only the start of the output; the full text of the version is checked
    // once here.
    EXPECT_EQ(RunCommand(std::string(TORMAVEN_SCAN) + " --version").strOut, strVersion);
}

TEST(ScanTool, ExportErrorsAndUsage) {
    CConfigHome config;
    CTempTree tree;
    tree.MakeFile("a/f", 1);
    const std::string strDir = Quote(tree.Path());
    // --parts and -o are refused without --export. Parts 0 and 64 lie just outside the accepted
    // numbers, as does size unit 4, with 3 still accepted. A target that cannot be written, in a
    // missing folder or naming a folder, is no fault of the command line and gives 1.
    const struct {
        std::string strArgs;
        int nExit;
    } cases[] = {
        {"--export", 2},
        {strDir + " --parts 3", 2},
        {strDir + " -o " + Quote(tree.Sub("x")), 2},
        {"--export " + strDir + " --parts 0", 2},
        {"--export " + strDir + " --parts 64", 2},
        {"--export " + strDir + " --show-size 2", 2},
        {"--export " + strDir + " --size-unit 4", 2},
        {"--export " + strDir + " --size-unit 3", 0},
        {"--export " + strDir + " -o", 2},
        {"--export " + strDir + " -o ''", 2},
        {"--export " + Quote(tree.Sub("missing")), 1},
        {"--export " + strDir + " -o " + Quote(tree.Sub("missing/x.txt")), 1},
        {"--export " + strDir + " -o " + Quote(tree.Sub("a")), 1},
        {"--export=1 " + strDir, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunCommand(Scan(c.strArgs)).nExit, c.nExit) << c.strArgs;
    }
    // The table drops the messages, so the wording is checked in a run of its own: the path as
    // given and the system's reason.
    const CommandRun run = RunCommandWithStderr(std::string(TORMAVEN_SCAN) + " --export " + strDir +
                                                " -o " + Quote(tree.Sub("missing/x")));
    EXPECT_EQ(run.strErr, "tormaven-scan: cannot write " + tree.Sub("missing/x") +
                              ": No such file or directory\n");
}

// -o replaces a file only once the export is written whole: writes cut at
// the file size limit (as on a full disk) leave the old file as it was.
TEST(ScanTool, ExportToAFileNeverLeavesItHalfWritten) {
    CConfigHome config;
    CTempTree tree;
    // Each row takes some 48 bytes, which brings the export to more than 1,900 bytes, past a limit
    // of one block whether the shell counts blocks of 512 or of 1024 bytes.
    for (int i = 0; i < 40; ++i) {
        tree.MakeFile("folder with a rather long name " + std::to_string(i) + "/f", 10);
    }
    // The target lies in a tree of its own, so that it does not appear in the folder being
    // exported.
    CTempTree out;
    const std::string strFile = out.Sub("export.txt");
    { std::ofstream(strFile, std::ios::binary) << "old content"; }
    // Going over the limit normally kills a process with SIGXFSZ. Ignored here, and still ignored
    // after exec, the signal gives way to a failing write, which the tool has to report.
    const CommandRun run =
        RunCommandWithStderr("trap '' XFSZ; ulimit -f 1; exec " + std::string(TORMAVEN_SCAN) +
                             " --export " + Quote(tree.Path()) + " -o " + Quote(strFile));
    EXPECT_EQ(run.nExit, 1);
    EXPECT_EQ(run.strErr, "tormaven-scan: cannot write " + strFile + ": File too large\n");
    EXPECT_EQ(ReadFileBytes(strFile), "old content");
    // Without the limit the same export replaces it.
    EXPECT_EQ(RunCommand(Export(Quote(tree.Path()) + " -o " + Quote(strFile))).nExit, 0);
    // The new content has to be exactly what the same export prints to standard output, with
    // nothing left of the old text.
    EXPECT_EQ(ReadFileBytes(strFile), RunCommand(Export(Quote(tree.Path()))).strOut);
}

// -o writes a FIFO, standard output (/dev/stdout, a pipe here) and a
// character device directly.
TEST(ScanTool, ExportToAFifoStandardOutputOrADevice) {
    CConfigHome config;
    CTempTree tree;
    tree.MakeFile("a/f", 10);
    tree.MakeFile("b/f", 20);
    // The export to standard output is the reference for the targets that follow.
    const std::string strExpected = RunCommand(Export(Quote(tree.Path()))).strOut;
    ASSERT_FALSE(strExpected.empty());
    CTempTree out;
    const std::string strFifo = out.Sub("fifo");
    // Opening a FIFO waits for the other end, so cat is started in the background before the tool
    // opens it for writing.
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    // A tool that fails to open the FIFO would leave cat waiting: the shell
    // lets it go.
    CommandRun run =
        RunCommandWithStderr("{ cat " + Quote(strFifo) + " & " + std::string(TORMAVEN_SCAN) +
                             " --export " + Quote(tree.Path()) + " -o " + Quote(strFifo) +
                             "; s=$?; [ $s -eq 0 ] || : >" + Quote(strFifo) + "; wait; exit $s; }");
    // The status is the tool's, kept in $s before the wait, while the output is what cat read from
    // the FIFO.
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, strExpected);
    run = RunCommandWithStderr(std::string(TORMAVEN_SCAN) + " --export " + Quote(tree.Path()) +
                               " -o /dev/stdout");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, strExpected);
    // A device swallows the text, and none of it may turn up on standard output instead.
    run = RunCommandWithStderr(std::string(TORMAVEN_SCAN) + " --export " + Quote(tree.Path()) +
                               " -o /dev/null");
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "");
}

// Folders that cannot be read: the export is written all the same, and
// the status is 3.
TEST(ScanTool, ExportWithUnreadFoldersIsWrittenWithStatus3) {
    std::string strAs;
    if (::geteuid() == 0) {
        strAs = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        if (RunCommand(strAs + TORMAVEN_SCAN + " 2>/dev/null").nExit != 2) {
            GTEST_SKIP() << "cannot run the tool as the user nobody with setpriv";
        }
    }
    CConfigHome config;
    CTempTree tree;
    tree.MakeFile("readable/f", 100);
    tree.MakeFile("locked/hidden", 50);
    tree.Chmod("locked", 0);
    // The tree belongs to the user who runs the test, so the other user needs a folder open to
    // everyone to write the export into.
    tree.MakeDir("out");
    tree.Chmod("out", 0777);
    // Both conditions the test rests on are tried first: the target folder can be written, and the
    // locked folder really cannot be read.
    if (RunCommand(strAs + "test -w " + Quote(tree.Sub("out"))).nExit != 0 ||
        RunCommand(strAs + "test -r " + Quote(tree.Sub("locked"))).nExit == 0) {
        GTEST_SKIP() << "the temporary tree does not suit the user nobody";
    }
    const std::string strFile = tree.Sub("out/export.txt");
    const CommandRun run =
        RunCommandWithStderr(strAs + TORMAVEN_SCAN + " --export " + Quote(tree.Path()) +
                             " --sort 10 -o " + Quote(strFile));
    EXPECT_EQ(run.nExit, 3);
    EXPECT_EQ(run.strErr, "tormaven-scan: 1 folder could not be read; their figures are missing\n");
    // Order 10 puts "." first, with the root's three folders. "out" counts no file, although the
    // export lands there, because the figures are taken before the file is written. The locked
    // folder shows zeros, which leaves the readable 100 bytes a share of 1.0000.
    EXPECT_EQ(ReadFileBytes(strFile), "Starting Folder : " + tree.Path() +
                                          "\r\n"
                                          "File Size\tFile Size(%)\tFiles\tFolders\tName\r\n"
                                          "0\t0.0000\t0\t3\t.\r\n"
                                          "0\t0.0000\t0\t0\tlocked\r\n"
                                          "0\t0.0000\t0\t0\tout\r\n"
                                          "100\t1.0000\t1\t0\treadable\r\n");
}

// ---------------------------------------------------------------------------------------
// Memory

// Address-space limits say nothing under the sanitizers, whose shadow
// memory alone is larger than any of them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
// A constant rather than an #if around the tests: they are compiled in every build and show up as
// skipped where the limits mean nothing.
constexpr bool kSanitized = false;
#endif

// The tool's command line in a shell whose address space is limited to
// nMegabytes (RLIMIT_AS, for the tool that replaces it).
std::string UnderAddressLimit(int nMegabytes, const std::string& strCommand) {
    // ulimit -v counts in units of 1024 bytes, so 20 becomes 20480. With "&&" the tool does not
    // start at all if the limit could not be set.
    return "ulimit -v " + std::to_string(nMegabytes * 1024) + " && exec " + strCommand;
}

// One folder with nFolders empty sub-folders, made quickly.
void MakeWide(const CTempTree& tree, const std::string& strRel, int nFolders) {
    tree.MakeDir(strRel);
    // The sub-folders are made relative to this descriptor, which spares the system from resolving
    // the whole path for each of them.
    const int fd = ::open(tree.Sub(strRel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // An ASSERT leaves only this helper when it fails; the calling test goes on with the failure
    // recorded.
    ASSERT_GE(fd, 0);
    for (int i = 0; i < nFolders; ++i) {
        ASSERT_EQ(::mkdirat(fd, std::to_string(i).c_str(), 0755), 0);
    }
    ::close(fd);
}

// Memory running out, wherever it happens (the walk, the sort, the
// printing, the export, the deletion of the tree), ends the tool with
// status 1 and its message, the figures printed so far standing; an export
// that ran out writes nothing.
TEST(ScanTool, RunningOutOfMemoryEndsWithStatus1AndItsMessage) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' shadow memory exceeds the address-space limits";
    }
    CTempTree tree;
    MakeWide(tree, "wide", 100000);
    const std::string strTool = std::string(TORMAVEN_SCAN) + " ";
    const std::string strWide = Quote(tree.Sub("wide"));
    // Both references are made without a limit, so that a limited run that succeeds can be
    // compared in full.
    const std::string strScanned = RunCommand(Scan(strWide)).strOut;
    const std::string strExported = RunCommand(Export(strWide)).strOut;
    ASSERT_FALSE(strScanned.empty());
    // Counts the runs that really ended for want of memory. Without it the test would pass even if
    // every limit were wide enough.
    int nOutOfMemory = 0;
    // Five limits, two thread counts and two kinds of output make twenty runs. Where exactly
    // memory gives out differs with the limit, which spreads the failures over the stages of the
    // work.
    for (const int nMegabytes : {20, 24, 32, 48, 64}) {
        for (const char* pszThreads : {"1", "15"}) {
            for (const bool bExport : {false, true}) {
                SCOPED_TRACE(testing::Message() << nMegabytes << " MB, " << pszThreads
                                                << " threads, export " << bExport);
                const CommandRun run = RunCommandWithStderr(
                    UnderAddressLimit(nMegabytes, strTool + (bExport ? "--export " : "") + strWide +
                                                      " --threads " + pszThreads));
                // A limit that was wide enough is no failure, but the output then has to be
                // complete.
                if (run.nExit == 0) {
                    EXPECT_EQ(run.strOut, bExport ? strExported : strScanned);
                    continue;
                }
                ASSERT_EQ(run.nExit, 1) << run.strErr;
                // Under a tight limit the thread itself may fail to start. That ends with status 1
                // too, but has its own message and is not counted.
                if (run.strErr.find("cannot start the calculation thread") != std::string::npos) {
                    continue;
                }
                ++nOutOfMemory;
                // An export that fails prints nothing at all, while the plain output keeps what it
                // has, at the least the line of the root.
                if (bExport) {
                    EXPECT_EQ(run.strErr, "tormaven-scan: out of memory; nothing was exported\n");
                    EXPECT_EQ(run.strOut, "");
                } else {
                    EXPECT_EQ(run.strErr,
                              "tormaven-scan: out of memory; the figures are partial\n");
                    ASSERT_FALSE(Lines(run.strOut).empty());
                    EXPECT_EQ(Fields(Lines(run.strOut).at(0)).at(0), tree.Sub("wide"));
                }
            }
        }
    }
    EXPECT_GT(nOutOfMemory, 0) << "no limit made the tool run out of memory";
}

// Under a limit on the address space that one thread calculates within,
// fifteen do too, with the same figures: the pool's threads take small
// stacks and no arena each, and a pool that finds no memory gives way to
// the walk.
TEST(ScanTool, FifteenThreadsCalculateWhereOneDoesUnderAnAddressLimit) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' shadow memory exceeds the address-space limits";
    }
    CTempTree tree;
    tree.MakeChain("chain", 3000, "c", 100);
    // The command carries no redirection, so that it can follow "exec" and the messages of the
    // runs with fifteen threads can be shown on failure.
    const std::string strChain = std::string(TORMAVEN_SCAN) + " " + Quote(tree.Sub("chain"));
    const CommandRun one = RunCommand(strChain + " --threads 1");
    ASSERT_EQ(one.nExit, 0);
    for (const int nMegabytes : {96, 256}) {
        // Threads take their memory in a different order each time, so one good run under a limit
        // would say little.
        for (int nRun = 0; nRun < 3; ++nRun) {
            SCOPED_TRACE(testing::Message() << nMegabytes << " MB, run " << nRun);
            // One thread goes first under the same limit: this shows that the limit leaves enough
            // room before fifteen are held to it.
            EXPECT_EQ(RunCommand(UnderAddressLimit(nMegabytes, strChain + " --threads 1")).strOut,
                      one.strOut);
            const CommandRun fifteen =
                RunCommandWithStderr(UnderAddressLimit(nMegabytes, strChain + " --threads 15"));
            EXPECT_EQ(fifteen.nExit, 0) << fifteen.strErr;
            // The output has to match that of one thread without a limit, so a calculation cut
            // short cannot pass.
            EXPECT_EQ(fifteen.strOut, one.strOut);
        }
    }
}

} // namespace
