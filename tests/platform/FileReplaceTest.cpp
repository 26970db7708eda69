#include "platform/FileReplace.h"

#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/PrivateMounts.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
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

// Both ways of writing follow a symbolic link, or a chain of them, to the
// file it names, also one that does not exist yet; the links stay.
TEST(FileReplace, ALinkIsFollowedToTheFileItNames) {
    const mode_t nMask = ::umask(022);
    for (const bool bReplace : {false, true}) {
        SCOPED_TRACE(bReplace ? "ReplaceFileWith" : "SaveFileWith");
        CTempTree tree;
        tree.MakeDir("real");
        tree.MakeDir("links");
        WriteBytes(tree.Sub("real/target.txt"), "old");
        ::chmod(tree.Sub("real/target.txt").c_str(), 0640);
        const struct {
            const char* pszCase;
            std::string strLink;
            std::string strText; // what the link holds
            std::string strTarget;
            unsigned nMode; // of the file written
        } cases[] = {
            {"a link to a file", "links/file", "../real/target.txt", "real/target.txt",
             bReplace ? 0600u : 0640u},
            {"a dangling link", "links/dangling", "../real/new.txt", "real/new.txt",
             bReplace ? 0600u : 0644u},
            {"an absolute dangling link", "links/absolute", tree.Sub("real/abs.txt"),
             "real/abs.txt", bReplace ? 0600u : 0644u},
            {"a chain ending in nothing", "links/chain", "dangling", "real/new.txt",
             bReplace ? 0600u : 0644u},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pszCase);
            tree.MakeLink(c.strLink, c.strText);
            const std::vector<std::string> pieces = {"new ", c.pszCase};
            const std::string strLink = tree.Sub(c.strLink);
            EXPECT_EQ(bReplace ? ReplaceFileWith(strLink, pieces, 0600)
                               : SaveFileWith(strLink, pieces),
                      0);
            EXPECT_TRUE(std::filesystem::is_symlink(strLink));
            EXPECT_EQ(std::filesystem::read_symlink(strLink).string(), c.strText);
            EXPECT_EQ(ReadBytes(tree.Sub(c.strTarget)), "new " + std::string(c.pszCase));
            EXPECT_EQ(ModeOf(tree.Sub(c.strTarget)), c.nMode);
        }
        EXPECT_EQ(Names(tree.Sub("links")),
                  (std::vector<std::string>{"absolute", "chain", "dangling", "file"}));
        EXPECT_EQ(Names(tree.Sub("real")),
                  (std::vector<std::string>{"abs.txt", "new.txt", "target.txt"}));

        // Links that lead round in a circle name no file.
        tree.MakeLink("links/a", "b");
        tree.MakeLink("links/b", "a");
        EXPECT_EQ(bReplace ? ReplaceFileWith(tree.Sub("links/a"), {}, 0600)
                           : SaveFileWith(tree.Sub("links/a"), {}),
                  ELOOP);
        EXPECT_TRUE(std::filesystem::is_symlink(tree.Sub("links/a")));
    }
    ::umask(nMask);
}

// A file without a write permission bit is read-only, also for root (who
// may write any file): it is refused and left as it is.
TEST(FileReplace, AFileWithoutAWriteBitIsLeftAsItIs) {
    CTempTree tree;
    for (const unsigned nMode : {0444u, 0400u, 0555u, 0000u}) {
        for (const bool bReplace : {false, true}) {
            SCOPED_TRACE(std::to_string(nMode) + (bReplace ? " ReplaceFileWith" : " SaveFileWith"));
            const std::string strFile = tree.Sub("read-only.txt");
            WriteBytes(strFile, "old content");
            ASSERT_EQ(::chmod(strFile.c_str(), nMode), 0);
            const std::vector<std::string> pieces = {"new"};
            EXPECT_EQ(bReplace ? ReplaceFileWith(strFile, pieces, 0600)
                               : SaveFileWith(strFile, pieces),
                      EACCES);
            ::chmod(strFile.c_str(), 0600);
            EXPECT_EQ(ReadBytes(strFile), "old content");
            ::chmod(strFile.c_str(), nMode);
            EXPECT_EQ(ModeOf(strFile), nMode);
            EXPECT_EQ(Names(tree.Path()), std::vector<std::string>{"read-only.txt"});
            ::unlink(strFile.c_str());
        }
    }
    // Any write bit makes it writable for root.
    WriteBytes(tree.Sub("write-only.txt"), "old");
    ::chmod(tree.Sub("write-only.txt").c_str(), 0200);
    EXPECT_EQ(SaveFileWith(tree.Sub("write-only.txt"), std::vector<std::string>{"new"}), 0);
    EXPECT_EQ(ModeOf(tree.Sub("write-only.txt")), 0200u);
}

constexpr uid_t kNobody = 65534;

// As an unprivileged user: a file of someone else's that the user may not
// write is refused although the folder would take a new file; a file the
// user may write in a folder the user may not write is written in place.
TEST(FileReplace, WhatTheUserMayWriteDecidesNotTheFolderAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand the files to another user";
    }
    CTempTree tree;
    tree.MakeDir("open");
    tree.MakeDir("locked");
    ASSERT_EQ(::chmod(tree.Sub("open").c_str(), 0777), 0);
    WriteBytes(tree.Sub("open/roots.txt"), "root's");
    ::chmod(tree.Sub("open/roots.txt").c_str(), 0644);
    WriteBytes(tree.Sub("locked/mine.txt"), std::string(500, 'o'));
    WriteBytes(tree.Sub("locked/mine-read-only.txt"), "kept");
    ::chmod(tree.Sub("locked/mine.txt").c_str(), 0640);
    ::chmod(tree.Sub("locked/mine-read-only.txt").c_str(), 0444);
    for (const char* pszFile : {"locked/mine.txt", "locked/mine-read-only.txt"}) {
        ASSERT_EQ(::chown(tree.Sub(pszFile).c_str(), kNobody, kNobody), 0);
    }
    struct stat stBefore = {};
    ::stat(tree.Sub("locked/mine.txt").c_str(), &stBefore);
    const std::optional<std::string> result = RunUnprivileged([&tree]() -> std::string {
        const std::vector<std::string> pieces = {"new ", "text"};
        return std::to_string(SaveFileWith(tree.Sub("open/roots.txt"), pieces)) + " " +
               std::to_string(SaveFileWith(tree.Sub("locked/mine.txt"), pieces)) + " " +
               std::to_string(SaveFileWith(tree.Sub("locked/mine-read-only.txt"), pieces)) + " " +
               std::to_string(SaveFileWith(tree.Sub("locked/new.txt"), pieces)) + " " +
               // The settings' way keeps every file whole: no writing in place.
               std::to_string(ReplaceFileWith(tree.Sub("locked/mine.txt"), pieces, 0600));
    });
    ASSERT_TRUE(result.has_value()) << "the child failed";
    if (IsSkip(*result)) {
        GTEST_SKIP() << *result;
    }
    const std::string strAccess = std::to_string(EACCES);
    EXPECT_EQ(*result, strAccess + " 0 " + strAccess + " " + strAccess + " " + strAccess);
    EXPECT_EQ(ReadBytes(tree.Sub("open/roots.txt")), "root's");
    EXPECT_EQ(Names(tree.Sub("open")), std::vector<std::string>{"roots.txt"});
    // Written in place: the same file, emptied first, its mode kept.
    EXPECT_EQ(ReadBytes(tree.Sub("locked/mine.txt")), "new text");
    struct stat stAfter = {};
    ::stat(tree.Sub("locked/mine.txt").c_str(), &stAfter);
    EXPECT_EQ(stAfter.st_ino, stBefore.st_ino);
    EXPECT_EQ(stAfter.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(tree.Sub("locked/mine-read-only.txt")), "kept");
    EXPECT_EQ(Names(tree.Sub("locked")),
              (std::vector<std::string>{"mine-read-only.txt", "mine.txt"}));
}

// Everything a descriptor can be read from at its other end.
std::string ReadToEnd(int fd) {
    std::string str;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        str.append(buffer, static_cast<size_t>(n));
    }
    return str;
}

// A FIFO, a socket and a character device are written as they are, also
// through the kernel's links to a descriptor (/dev/stdout); a block device
// is refused.
TEST(FileReplace, FifosSocketsAndCharacterDevicesAreWrittenDirectly) {
    CTempTree tree;
    const std::vector<std::string> pieces = {"Starting Folder : /x\r\n", "a\tb\r\n"};
    const std::string strText = Joined(pieces);

    ASSERT_EQ(::mkfifo(tree.Sub("fifo").c_str(), 0600), 0);
    tree.MakeLink("fifo-link", "fifo");
    for (const char* pszName : {"fifo", "fifo-link"}) {
        SCOPED_TRACE(pszName);
        std::string strRead;
        std::thread reader([&] {
            const int fd = ::open(tree.Sub("fifo").c_str(), O_RDONLY | O_CLOEXEC);
            strRead = ReadToEnd(fd);
            ::close(fd);
        });
        const int nError = SaveFileWith(tree.Sub(pszName), pieces);
        EXPECT_EQ(nError, 0);
        if (nError != 0) {
            // Nothing opened the FIFO: the reader is let go.
            ::close(::open(tree.Sub("fifo").c_str(), O_WRONLY | O_CLOEXEC));
        }
        reader.join();
        EXPECT_EQ(strRead, strText);
    }

    EXPECT_EQ(SaveFileWith("/dev/null", pieces), 0);

    // A pipe and a socket pair, each named by the kernel's link to the end
    // this process writes, as /dev/stdout names standard output.
    int fdsPipe[2];
    int fdsPair[2];
    ASSERT_EQ(::pipe2(fdsPipe, O_CLOEXEC), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fdsPair), 0);
    for (const int* pFds : {fdsPipe, fdsPair}) {
        SCOPED_TRACE(pFds == fdsPipe ? "a pipe" : "a socket pair");
        EXPECT_EQ(SaveFileWith("/dev/fd/" + std::to_string(pFds[1]), pieces), 0);
        ::close(pFds[1]);
        EXPECT_EQ(ReadToEnd(pFds[0]), strText);
        ::close(pFds[0]);
    }

    // A socket in the file system: the text goes to the one who listens.
    const std::string strSocket = tree.Sub("socket");
    const int fdListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(strSocket.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, strSocket.c_str(), strSocket.size() + 1);
    ASSERT_EQ(::bind(fdListen, reinterpret_cast<const struct sockaddr*>(&address), sizeof address),
              0);
    ASSERT_EQ(::listen(fdListen, 1), 0);
    std::string strReceived;
    std::thread listener([&] {
        const int fd = ::accept4(fdListen, nullptr, nullptr, SOCK_CLOEXEC);
        strReceived = ReadToEnd(fd);
        ::close(fd);
    });
    EXPECT_EQ(SaveFileWith(strSocket, pieces), 0);
    listener.join();
    ::close(fdListen);
    EXPECT_EQ(strReceived, strText);

    // A reader that has gone: the write fails, and the process lives on.
    ASSERT_EQ(::pipe2(fdsPipe, O_CLOEXEC), 0);
    ::close(fdsPipe[0]);
    EXPECT_EQ(SaveFileWith("/dev/fd/" + std::to_string(fdsPipe[1]), pieces), EPIPE);
    ::close(fdsPipe[1]);

    // A block device (the loop device 0's numbers) is no place for a text.
    std::vector<std::string> names = {"fifo", "fifo-link", "socket"};
    if (::mknod(tree.Sub("block").c_str(), S_IFBLK | 0600, ::makedev(7, 0)) == 0) {
        EXPECT_EQ(SaveFileWith(tree.Sub("block"), pieces), ENOTSUP);
        struct stat st = {};
        ::lstat(tree.Sub("block").c_str(), &st);
        EXPECT_TRUE(S_ISBLK(st.st_mode));
        names.insert(names.begin(), "block");
    } else {
        RecordProperty("BlockDevice", "skipped: no block device can be made here");
    }
    EXPECT_EQ(Names(tree.Path()), names);
}

// Makes strFile's last change lie nSeconds back.
void Age(const std::string& strFile, int nSeconds) {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= nSeconds;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, strFile.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The new files that killed writers left go with the next write that
// succeeds in their folder: only regular files of this user, named as the
// new files are named, unchanged for over a minute.
TEST(FileReplace, TheNextWriteRemovesTheLeftoversOfKilledWriters) {
    for (const bool bReplace : {false, true}) {
        SCOPED_TRACE(bReplace ? "ReplaceFileWith" : "SaveFileWith");
        CTempTree tree;
        const std::vector<std::string> gone = {".tormaven-Ab12Cd", ".tormaven-zzzzzz"};
        std::vector<std::string> kept = {
            ".tormaven-Fresh1",  // being written
            ".tormaven-Ab12C",   // too short
            ".tormaven-Ab12Cde", // too long
            ".tormaven-Ab-2Cd",  // not a character mkostemp gives
            "x.tormaven-Ab12Cd", ".tormaven-Dir123", ".tormaven-Lnk123", "export.txt",
        };
        for (const std::string& strName : gone) {
            WriteBytes(tree.Sub(strName), "left over");
        }
        for (const std::string& strName : kept) {
            if (strName == ".tormaven-Dir123") {
                tree.MakeDir(strName);
            } else if (strName == ".tormaven-Lnk123") {
                tree.MakeLink(strName, "export.txt");
            } else {
                WriteBytes(tree.Sub(strName), "something");
            }
        }
        if (::geteuid() == 0) {
            // Another user's: the write may not touch it.
            WriteBytes(tree.Sub(".tormaven-Nobody"), "theirs");
            ASSERT_EQ(::chown(tree.Sub(".tormaven-Nobody").c_str(), kNobody, kNobody), 0);
            kept.push_back(".tormaven-Nobody");
        }
        for (const std::string& strName : Names(tree.Path())) {
            if (strName != ".tormaven-Fresh1") {
                // Two minutes: time() may trail the clock set here by a
                // tick, and a second's margin can fall to nothing.
                Age(tree.Sub(strName), 120);
            }
        }
        // A write that fails removes nothing.
        ::chmod(tree.Sub("export.txt").c_str(), 0444);
        const std::vector<std::string> pieces = {"new"};
        auto write = [&] {
            return bReplace ? ReplaceFileWith(tree.Sub("export.txt"), pieces, 0600)
                            : SaveFileWith(tree.Sub("export.txt"), pieces);
        };
        EXPECT_EQ(write(), EACCES);
        EXPECT_EQ(Names(tree.Path()).size(), gone.size() + kept.size());
        ::chmod(tree.Sub("export.txt").c_str(), 0644);
        EXPECT_EQ(write(), 0);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(Names(tree.Path()), kept);
        EXPECT_EQ(ReadBytes(tree.Sub("export.txt")), "new");
    }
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
