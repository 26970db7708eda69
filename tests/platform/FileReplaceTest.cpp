/*
 * Saves lists of text pieces through SaveFileWith and ReplaceFileWith and checks the bytes, the
 * mode and the names left in the folder. The success tests cover new files, existing files and
 * links. The failure tests provoke an error before or during the writing and then expect the old
 * content intact and no stray file beside it. The full disk is played in a child with its own
 * mounts, which returns its findings as one string: a reason to skip, a list of failures, or
 * nothing when all went well.
 */
#include "platform/FileReplace.h"

#include "support/CTempTree.h"
#include "support/FileBytes.h"
#include "support/PrivateMounts.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

unsigned ModeOf(const std::string& strFile) {
    struct stat st = {};
    ::stat(strFile.c_str(), &st);
    // The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the
    // file type.
    return st.st_mode & 07777;
}

// Lines large enough to pass any small limit.
std::vector<std::string> ManyLines(size_t nLines) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < nLines; ++i) {
        lines.push_back("line " + std::to_string(i) + std::string(100, 'x') + "\r\n");
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string str;
    for (const std::string& strLine : lines) {
        str += strLine;
    }
    return str;
}

TEST(FileReplace, WritesThePiecesAndKeepsAnExistingFilesMode) {
    CTempTree tree;
    const std::vector<std::string> pieces = {"Starting Folder : /x\r\n", "", "a\tb\r\n"};
    // A new file: the pieces in order, mode 0666 less the umask.
    const mode_t nMask = ::umask(027);
    // With the umask 027 a new file gets 0666 & ~027 = 0640. The umask belongs to the whole
    // process, so it is put back right after the save.
    EXPECT_EQ(SaveFileWith(tree.Sub("new.txt"), pieces), 0);
    ::umask(nMask);
    EXPECT_EQ(ReadBytes(tree.Sub("new.txt")), "Starting Folder : /x\r\na\tb\r\n");
    EXPECT_EQ(ModeOf(tree.Sub("new.txt")), 0640u);
    // An existing file keeps its mode; a longer old content leaves no tail.
    WriteBytes(tree.Sub("old.txt"), std::string(500, 'o'));
    ::chmod(tree.Sub("old.txt").c_str(), 0604);
    // The 500 old bytes are far more than the 27 new ones, so a file overwritten in place without
    // truncation would show a tail.
    EXPECT_EQ(SaveFileWith(tree.Sub("old.txt"), pieces), 0);
    EXPECT_EQ(ReadBytes(tree.Sub("old.txt")), Joined(pieces));
    EXPECT_EQ(ModeOf(tree.Sub("old.txt")), 0604u);
    // Nothing else is left in the folder.
    EXPECT_EQ(Names(tree.Path()), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST(FileReplace, ALinkIsFollowedToItsFile) {
    CTempTree tree;
    tree.MakeDir("real");
    WriteBytes(tree.Sub("real/target.txt"), "old");
    tree.MakeLink("link.txt", "real/target.txt");
    EXPECT_EQ(SaveFileWith(tree.Sub("link.txt"), std::vector<std::string>{"new"}), 0);
    // SaveFileWith must leave the link a link and put the new text into its target.
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Sub("link.txt")));
    EXPECT_EQ(ReadBytes(tree.Sub("real/target.txt")), "new");
    // ReplaceFileWith replaces the name itself.
    EXPECT_EQ(ReplaceFileWith(tree.Sub("link.txt"), std::vector<std::string>{"own"}, 0600), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(tree.Sub("link.txt")));
    EXPECT_EQ(ReadBytes(tree.Sub("link.txt")), "own");
    // The target still holds the text of the earlier save, which shows that the second call did
    // not write through the link.
    EXPECT_EQ(ReadBytes(tree.Sub("real/target.txt")), "new");
}

TEST(FileReplace, AFailureLeavesTheOldFileAsItWas) {
    CTempTree tree;
    tree.MakeDir("folder.txt");
    WriteBytes(tree.Sub("old.txt"), "old content");
    const struct {
        const char* pszCase;
        std::string strFile;
        int nError;
    } cases[] = {
        {"a missing folder", tree.Sub("missing/x.txt"), ENOENT},
        {"a folder in the way", tree.Sub("folder.txt"), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        EXPECT_EQ(SaveFileWith(c.strFile, std::vector<std::string>{"new"}), c.nError);
    }
    EXPECT_EQ(Names(tree.Path()), (std::vector<std::string>{"folder.txt", "old.txt"}));

    // A write that fails midway: the file size limit stops the writes past
    // 1,000 bytes with EFBIG.
    struct rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    // Just the soft limit goes down; the hard one stays, so the process may raise the soft limit
    // again without privilege.
    limit.rlim_cur = 1000;
    // By default SIGXFSZ ends the process. It is ignored before the limit drops, so that the write
    // fails with EFBIG instead.
    auto* pfnOld = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // 100 lines of 108 or 109 bytes come to 10,890 bytes, well past the limit. The result is kept
    // and checked after the limit and the signal handler are restored, so that the test's own
    // output isn't subject to them.
    const int nError = SaveFileWith(tree.Sub("old.txt"), ManyLines(100));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, pfnOld);
    EXPECT_EQ(nError, EFBIG);
    EXPECT_EQ(ReadBytes(tree.Sub("old.txt")), "old content");
    EXPECT_EQ(Names(tree.Path()), (std::vector<std::string>{"folder.txt", "old.txt"}));
}

// A full disk: a tmpfs of 64 KB in a private mount namespace.
TEST(FileReplace, AFullDiskLeavesTheOldFileAsItWas) {
    CTempTree tree;
    tree.MakeDir("small");
    const std::optional<std::string> result = RunWithPrivateMounts([&tree]() -> std::string {
        // A text that isn't empty says why the tmpfs could not be mounted; it becomes the child's
        // result and the parent skips on it.
        const std::string strSkip = MountTmpfs(tree.Sub("small"), "size=64k");
        if (!strSkip.empty()) {
            return strSkip;
        }
        const std::string strFile = tree.Sub("small/export.txt");
        WriteBytes(strFile, "old content");
        // 2,000 lines make about 220 KB, more than three times what the tmpfs holds. The 20 lines
        // saved later need 2,170 bytes and fit, provided the failed save gave its space back.
        const int nError = SaveFileWith(strFile, ManyLines(2000));
        std::string strReport;
        if (nError != ENOSPC) {
            strReport += "error " + std::to_string(nError) + "; ";
        }
        if (ReadBytes(strFile) != "old content") {
            strReport += "the old file changed; ";
        }
        // A leftover partial file would show up here as a second name.
        if (Names(tree.Sub("small")) != std::vector<std::string>{"export.txt"}) {
            strReport += "something was left beside it; ";
        }
        // With room enough the same save goes through.
        if (SaveFileWith(strFile, ManyLines(20)) != 0 ||
            ReadBytes(strFile) != Joined(ManyLines(20))) {
            strReport += "a save that fits failed; ";
        }
        return strReport;
    });
    ASSERT_TRUE(result.has_value()) << "the child failed";
    // A skip reason and a failure report come back through the same string, so this has to be
    // sorted out before the comparison with the empty report.
    if (IsSkip(*result)) {
        GTEST_SKIP() << *result;
    }
    EXPECT_EQ(*result, "");
}

} // namespace
