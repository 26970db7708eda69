/*
 * Runs a CRegistryWriter against a settings file in a CConfigHome and then compares the file's
 * bytes, and where it matters its mode, inode and neighbours in the folder. Values given to the
 * writer are held in memory and reach the file when Close is called or the writer is destroyed, so
 * the tests keep each writer in an inner block and look at the file after it. Failures are
 * provoked by modes, mounts or a full disk inside a child process, which reports its pass as one
 * line of text. The last test kills writing children and checks that one of two complete files is
 * there each time.
 */
#include "platform/CRegistryWriter.h"
#include "platform/CRegistryReader.h"

#include "support/CConfigHome.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/PrivateMounts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr const char* kKey = "Software\\Tormaven";

// Uses lstat, so a symbolic link is reported as a link and not as the file it leads to; the link
// test depends on that.
struct stat StatOf(const std::string& strPath) {
    // Zeroed because the result of lstat is not checked: for a missing path st_mode stays 0, which
    // neither S_ISDIR, S_ISREG nor S_ISLNK accepts.
    struct stat st {};
    ::lstat(strPath.c_str(), &st);
    return st;
}

TEST(CRegistryWriter, MakesTheFoldersAndWritesThePrivateFileInTheOrderWritten) {
    CConfigHome home;
    // With a mask of 0 the modes checked below are exactly those the writer asks for. Under a mask
    // of 077 a folder requested with 0777 would come out as 0700 too and the check would prove
    // nothing. The mask belongs to the whole process, so it is put back right after the block.
    const mode_t nOldMask = ::umask(0);
    {
        CRegistryWriter writer(kKey);
        ASSERT_TRUE(writer.IsOpen());
        // The folders are there from the open on; the file only at the end.
        EXPECT_TRUE(S_ISDIR(StatOf(home.Folder()).st_mode));
        // A return of 0 means that the value was taken, not that it is on disk: the file is still
        // missing after all three writes.
        EXPECT_EQ(writer.WriteString("DirName", "/data"), 0);
        EXPECT_EQ(writer.WriteInt("SortOrder", 3), 0);
        EXPECT_EQ(writer.WriteBool("Sound", false), 0);
        EXPECT_FALSE(home.FileBytes().has_value());
    }
    ::umask(nOldMask);
    EXPECT_EQ(home.FileBytes(), "DirName=/data\nSortOrder=3\nSound=No\n");
    // 07777 drops the file type from st_mode but keeps the set-ID and sticky bits, so a stray one
    // of those would fail the comparison as well.
    EXPECT_EQ(StatOf(home.Path()).st_mode & 07777, 0700u);
    EXPECT_EQ(StatOf(home.Folder()).st_mode & 07777, 0700u);
    EXPECT_EQ(StatOf(home.File()).st_mode & 07777, 0600u);
    EXPECT_TRUE(S_ISREG(StatOf(home.File()).st_mode));
    // The exact list also shows that no temporary file is left beside the settings.
    EXPECT_EQ(home.FolderNames(), std::vector<std::string>{"Tormaven.conf"});

    // An existing folder keeps its mode; a file of another mode becomes private.
    ASSERT_EQ(::chmod(home.Folder().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(home.File().c_str(), 0644), 0);
    {
        CRegistryWriter writer(kKey);
        // The value has to differ from the 3 already stored. An unchanged pass leaves the file
        // alone, and its mode would then stay 0644.
        writer.WriteInt("SortOrder", 4);
    }
    EXPECT_EQ(StatOf(home.Folder()).st_mode & 07777, 0755u);
    EXPECT_EQ(StatOf(home.File()).st_mode & 07777, 0600u);
}

TEST(CRegistryWriter, APassThatChangesNothingLeavesTheFileAlone) {
    CConfigHome home;
    { CRegistryWriter writer(kKey); }
    EXPECT_FALSE(home.FileBytes().has_value());

    // Each oddity here would be lost if the lines were written anew: the carriage returns, the
    // lower-case name, the single backslash and the missing last line feed.
    const std::string strHandEdited = "# mine\r\nsortorder=3\r\nDirName=C:\\Temp\r\nSound=No";
    home.PutFile(strHandEdited);
    // Replacing the file by renaming a new one over it would give it another inode, so an equal
    // number shows that it was not replaced, even by identical bytes.
    const ino_t nInode = StatOf(home.File()).st_ino;
    {
        CRegistryWriter writer(kKey);
        // The same name and text, written as this program writes them.
        EXPECT_EQ(writer.WriteInt("sortorder", 3), 0);
        // The comparison is between values, not between lines: the file holds one backslash, where
        // the writer itself would put two.
        EXPECT_EQ(writer.WriteString("DirName", "C:\\Temp"), 0);
        EXPECT_EQ(writer.WriteBool("Sound", false), 0);
        // Deleting what is not there changes nothing either.
        EXPECT_EQ(writer.SetString("Missing", nullptr), ENOENT);
    }
    EXPECT_EQ(StatOf(home.File()).st_ino, nInode);
    EXPECT_EQ(home.FileBytes(), strHandEdited);
}

TEST(CRegistryWriter, AnUpdateKeepsTheLinesItDoesNotKnowInPlace) {
    CConfigHome home;
    // The "s" suffix covers the whole joined literal and keeps its length, so the NUL in the
    // binary line is part of the file. As a plain C string the text would end there.
    home.PutFile("# Tormaven settings\r\n"
                 "\r\n"
                 "sortorder=7\r\n"
                 "Unknown=whatever\r\n"
                 "; note\n"
                 "Old=1\n"
                 "Sound=Yes\n"
                 "\n"
                 "binary \xff\x01=\0\x02 end\n"
                 "last line without a feed"s);
    {
        CRegistryWriter writer(kKey);
        ASSERT_TRUE(writer.IsOpen());
        // Names match without regard to case, so this takes the place of the "sortorder=7" line
        // instead of adding a second one.
        EXPECT_EQ(writer.WriteInt("SortOrder", 2), 0);
        // A name the file does not have goes to the end, in the order of the calls. The last line
        // has no line feed, so it must be given one first or the new value would run into it.
        EXPECT_EQ(writer.WriteString("DirName", "/new"), 0);
        EXPECT_EQ(writer.SetString("old", nullptr), 0);
        EXPECT_EQ(writer.WriteBool("Sound", false), 0);
        EXPECT_EQ(writer.WritePair("WndPos", POINT{1, 2}), 0);
        // Reads through the writer already see the pending changes, though the file still holds
        // the old lines.
        EXPECT_EQ(writer.ReadInt("SortOrder", 0, 10, 1), 2);
        EXPECT_EQ(writer.ReadString("Old", "gone"), "gone");
    }
    // Changed lines take the name as given and a plain line feed.
    EXPECT_EQ(home.FileBytes(), "# Tormaven settings\r\n"
                                "\r\n"
                                "SortOrder=2\n"
                                "Unknown=whatever\r\n"
                                "; note\n"
                                "Sound=No\n"
                                "\n"
                                "binary \xff\x01=\0\x02 end\n"
                                "last line without a feed\n"
                                "DirName=/new\n"
                                "WndPos=1,2\n"s);
}

TEST(CRegistryWriter, AValueNamedTwiceEndsUpOnceWhereItWasLast) {
    CConfigHome home;
    home.PutFile("SortOrder=1\nA=x\nSORTORDER=2\nB=y\nsortOrder=3\nDirName=/a\nC=z\ndirname=/b\n");
    {
        CRegistryWriter writer(kKey);
        EXPECT_EQ(writer.ReadInt("SortOrder", 0, 10, 1), 3);
        EXPECT_EQ(writer.WriteInt("SortOrder", 4), 0);
        EXPECT_EQ(writer.SetString("DirName", nullptr), 0);
        // A second delete finds nothing: every line of the name went.
        EXPECT_EQ(writer.SetString("DIRNAME", nullptr), ENOENT);
        EXPECT_EQ(writer.ReadString("DirName", "gone"), "gone");
    }
    EXPECT_EQ(home.FileBytes(), "A=x\nB=y\nSortOrder=4\nC=z\n");

    // Only the earlier copy differs: the pass still writes, to drop it.
    home.PutFile("SortOrder=1\nSortOrder=4\n");
    {
        CRegistryWriter writer(kKey);
        writer.WriteInt("SortOrder", 4);
    }
    EXPECT_EQ(home.FileBytes(), "SortOrder=4\n");
}

TEST(CRegistryWriter, NamesThatCannotBeALineAreRefused) {
    CConfigHome home;
    {
        CRegistryWriter writer(kKey);
        // Written out, this would be "a=b=x" and read back as the name "a" with the value "b=x",
        // because a name ends at the first "=".
        EXPECT_EQ(writer.SetString("a=b", "x"), EINVAL);
        // A line feed in the name would split the entry into two lines.
        EXPECT_EQ(writer.SetString("a\nb", "x"), EINVAL);
        // The name is judged before it is looked up; a proper name that is merely absent gives
        // ENOENT.
        EXPECT_EQ(writer.SetString("a=b", nullptr), EINVAL);
        // Blanks around a name are not kept when it is read.
        EXPECT_EQ(writer.SetString("with blank ", "1"), EINVAL);
        EXPECT_EQ(writer.SetString("\twith tab", "1"), EINVAL);
        // Trimmed on reading, a name of one blank would become the empty name and clash with the
        // unnamed value below.
        EXPECT_EQ(writer.SetString(" ", "1"), EINVAL);
        EXPECT_EQ(writer.SetString("", "unnamed"), 0);
        // A null name and an empty one mean the same value, so this replaces "unnamed" and the
        // file gets a single line starting with "=".
        EXPECT_EQ(writer.SetString(nullptr, "unnamed too"), 0);
        EXPECT_EQ(writer.SetString("inner blank", "1"), 0);
    }
    EXPECT_EQ(home.FileBytes(), "=unnamed too\ninner blank=1\n");
    CRegistryReader reader(kKey);
    EXPECT_EQ(reader.ReadString("", ""), "unnamed too");
    EXPECT_EQ(reader.ReadString("inner blank", ""), "1");
    // The refused name was not stored in a trimmed form either.
    EXPECT_EQ(reader.ReadString("with blank", "none"), "none");
}

TEST(CRegistryWriter, RandomBytesAroundTheValuesAreKeptByteForByte) {
    CConfigHome home;
    // The seed is fixed and the standard defines the generator's sequence, so a failing round
    // fails again with the same bytes.
    std::mt19937 random(77);
    for (int nRound = 0; nRound < 50; ++nRound) {
        std::string strBytes;
        const size_t nSize = random() % 2000;
        for (size_t i = 0; i < nSize; ++i) {
            strBytes += static_cast<char>(random() % 256);
        }
        // No line of the noise may name one of the values below.
        for (char& c : strBytes) {
            // A line without "=" names nothing, so with these bytes gone the writer can only
            // append its two values after the noise.
            if (c == '=') {
                c = '-';
            }
        }
        home.PutFile(strBytes);
        {
            CRegistryWriter writer(kKey);
            ASSERT_TRUE(writer.IsOpen());
            // The value holds a line feed and a backslash, the two characters that must be escaped
            // to keep it on one line and readable again.
            writer.WriteString("DirName", "/x\n\\y");
            writer.WriteInt("SortOrder", nRound % 11);
        }
        const std::string strValues =
            "DirName=/x\\n\\\\y\nSortOrder=" + std::to_string(nRound % 11) + "\n";
        // Noise that does not end in a line feed gets one before the values. An empty file gets
        // none, or the result would start with a blank line.
        const std::string strKept =
            strBytes.empty() || strBytes.ends_with('\n') ? strBytes : strBytes + "\n";
        EXPECT_EQ(home.FileBytes(), strKept + strValues) << nRound;
        CRegistryReader reader(kKey);
        EXPECT_EQ(reader.ReadString("DirName", ""), "/x\n\\y") << nRound;
    }
}

TEST(CRegistryWriter, AKeyWhoseFolderCannotBeMadeIsNotOpen) {
    CConfigHome home;
    // The config home is a regular file: no folder can be made below it.
    home.Tree().MakeFile("config", 3);
    {
        CRegistryWriter writer(kKey);
        EXPECT_FALSE(writer.IsOpen());
        // -1 stands for a key that is not open, as opposed to the errno values that an open writer
        // returns for a refused name.
        EXPECT_EQ(writer.WriteInt("SortOrder", 3), -1);
        EXPECT_EQ(writer.SetString("DirName", nullptr), -1);
        // Reading still works on a closed key and gives the default, here 1.
        EXPECT_EQ(writer.ReadInt("SortOrder", 0, 10, 1), 1);
    }
    EXPECT_TRUE(S_ISREG(StatOf(home.Path()).st_mode));
    EXPECT_EQ(StatOf(home.Path()).st_size, 3);
    // Needs a writer of its own, since the one above went away without Close and so could not tell
    // its error.
    CRegistryWriter writer(kKey);
    // Close reports why the key could not be opened: a part of the path is not a directory.
    EXPECT_EQ(writer.Close(), ENOTDIR);
}

// What an unwritable folder leaves behind: the old file's bytes and the
// folder's names, after a pass that changed a value.
std::string PassInUnwritableFolder(const CConfigHome& home) {
    // Collects the steps in order: the open, the two results, the message from Close, the file's
    // bytes and the folder's names. For example, "open 0 0 Permission denied: SortOrder=4 ... |
    // Tormaven.conf" means that both values were taken, Close failed, and the old file stands
    // alone in its folder.
    std::string str;
    try {
        CRegistryWriter writer(kKey);
        str += writer.IsOpen() ? "open " : "not open ";
        // The value is larger than the whole 64k file system of the full-disk test, so it cannot
        // fit there in any case.
        str += std::to_string(writer.WriteString("DirName", std::string(100000, 'n'))) + " ";
        str += std::to_string(writer.WriteInt("SortOrder", 9)) + " ";
        // Close hands back an errno value, so the expected texts in the callers are the C
        // library's messages for it.
        str += std::string(std::strerror(writer.Close())) + ": ";
    } catch (...) {
        // Matches none of the expected texts, so an exception fails the calling test.
        return "threw";
    }
    // "(no file)" also appears when the file exists but this user may not read it, as in the test
    // with mode 0000.
    str += home.FileBytes().value_or("(no file)") + " |";
    for (const std::string& strName : home.FolderNames()) {
        str += " " + strName;
    }
    return str;
}

// A line edited by hand (blanks around the "=", a byte-order mark in front
// of the file) is found and rewritten where it is, never set a second time
// beside it; a line whose value stays is left as it is.
TEST(CRegistryWriter, AHandEditedLineIsRewrittenWhereItIs) {
    CConfigHome home;
    const std::string strHandEdited = "\xef\xbb\xbfPieChart = 1\r\n"
                                      "# note\n"
                                      "  SortOrder\t= 3\n"
                                      "DirName = /data/ends in a blank \n";
    home.PutFile(strHandEdited);
    const ino_t nInode = StatOf(home.File()).st_ino;
    {
        CRegistryWriter writer(kKey);
        // "PieChart = 1" behind the byte-order mark already counts as 1, so neither the mark nor
        // the blanks make this a change.
        EXPECT_EQ(writer.WriteInt("PieChart", 1), 0);
        EXPECT_EQ(writer.WriteInt("SortOrder", 3), 0);
        EXPECT_EQ(writer.WriteString("DirName", "/data/ends in a blank "), 0);
        EXPECT_EQ(writer.Close(), 0);
    }
    EXPECT_EQ(StatOf(home.File()).st_ino, nInode);
    EXPECT_EQ(home.FileBytes(), strHandEdited);
    {
        CRegistryWriter writer(kKey);
        // Only a changed line loses its blanks and carriage return; the mark stays in front, and
        // the SortOrder line keeps its tab and blanks.
        EXPECT_EQ(writer.WriteInt("PieChart", 0), 0);
        EXPECT_EQ(writer.WriteString("DirName", " /x"), 0);
    }
    EXPECT_EQ(home.FileBytes(), "\xef\xbb\xbfPieChart=0\n"
                                "# note\n"
                                "  SortOrder\t= 3\n"
                                "DirName=\\ /x\n");
    CRegistryReader reader(kKey);
    EXPECT_EQ(reader.ReadString("DirName", ""), " /x");

    // A file holding nothing but the mark keeps it in front.
    home.PutFile("\xef\xbb\xbf");
    {
        CRegistryWriter writer(kKey);
        writer.WriteInt("PieChart", 1);
    }
    EXPECT_EQ(home.FileBytes(), "\xef\xbb\xbfPieChart=1\n");
}

// A settings file the user made read-only (no write permission bit) is
// left as it is, also for root, who could write it; Close says so.
TEST(CRegistryWriter, AFileMadeReadOnlyIsLeftAsItIs) {
    CConfigHome home;
    for (const unsigned nMode : {0444u, 0400u, 0000u}) {
        SCOPED_TRACE(nMode);
        home.PutFile("SortOrder=4\n");
        ASSERT_EQ(::chmod(home.File().c_str(), nMode), 0);
        const ino_t nInode = StatOf(home.File()).st_ino;
        if (::geteuid() != 0 && nMode == 0000u) {
            continue; // unreadable, which another test covers
        }
        {
            CRegistryWriter writer(kKey);
            EXPECT_TRUE(writer.IsOpen());
            // The value is accepted in memory; the missing write permission shows up only in
            // Close.
            EXPECT_EQ(writer.WriteInt("SortOrder", 9), 0);
            EXPECT_EQ(writer.Close(), EACCES);
        }
        // A pass that goes away without Close leaves it too.
        {
            CRegistryWriter writer(kKey);
            writer.WriteInt("SortOrder", 9);
        }
        // Mode and inode are compared before the chmod to 0600, which is needed to read the bytes
        // back after mode 0000.
        EXPECT_EQ(StatOf(home.File()).st_mode & 07777, nMode);
        EXPECT_EQ(StatOf(home.File()).st_ino, nInode);
        ::chmod(home.File().c_str(), 0600);
        EXPECT_EQ(home.FileBytes(), "SortOrder=4\n");
        EXPECT_EQ(home.FolderNames(), std::vector<std::string>{"Tormaven.conf"});
    }

    // The same for an unprivileged user whose file and folder they are.
    home.PutFile("SortOrder=4\n");
    ASSERT_EQ(::chmod(home.File().c_str(), 0444), 0);
    // Only root may give files away, and only then is it needed: otherwise they already belong to
    // the user running the test. The folder goes along so that the file's own mode is what stops
    // the pass.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(home.File().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(home.Folder().c_str(), 65534, 65534), 0);
    }
    std::optional<std::string> result =
        RunUnprivileged([&home]() -> std::string { return PassInUnwritableFolder(home); });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "open 0 0 Permission denied: SortOrder=4\n | Tormaven.conf");
    EXPECT_EQ(StatOf(home.File()).st_mode & 07777, 0444u);
}

// A symbolic link in the file's place (as dotfile managers keep them)
// stays; the file it names is replaced, or made when it is missing.
TEST(CRegistryWriter, ALinkInTheFilesPlaceStaysAndItsFileIsReplaced) {
    CConfigHome home;
    home.Tree().MakeDir("config/Tormaven");
    home.Tree().MakeDir("dotfiles");
    const struct {
        const char* pszCase;
        std::string strLink;   // what the link holds
        std::string strTarget; // the file it leads to, in the tree
        // Empty when the link dangles, so the writer has to make the target.
        std::optional<std::string> oldFile;
    } cases[] = {
        {"a relative link", "../../dotfiles/tormaven.conf", "dotfiles/tormaven.conf",
         "SortOrder=4\n# mine\n"},
        {"an absolute link", home.Tree().Sub("dotfiles/absolute.conf"), "dotfiles/absolute.conf",
         "SortOrder=4\n# mine\n"},
        {"a chain of links", "../../dotfiles/hop", "dotfiles/tormaven.conf",
         "SortOrder=4\n# mine\n"},
        {"a dangling link", "../../dotfiles/new.conf", "dotfiles/new.conf", std::nullopt},
    };
    // The chain runs from Tormaven.conf to hop and on to tormaven.conf; the second step is
    // resolved from within dotfiles.
    home.Tree().MakeLink("dotfiles/hop", "tormaven.conf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        ::unlink(home.File().c_str());
        home.Tree().MakeLink("config/Tormaven/Tormaven.conf", c.strLink);
        // Two cases share dotfiles/tormaven.conf, so whatever an earlier case left there is
        // removed before the old file is set up.
        const std::string strTarget = home.Tree().Sub(c.strTarget);
        ::unlink(strTarget.c_str());
        if (c.oldFile.has_value()) {
            WriteBytes(strTarget, *c.oldFile);
            ::chmod(strTarget.c_str(), 0644);
        }
        {
            CRegistryWriter writer(kKey);
            EXPECT_EQ(writer.WriteInt("SortOrder", 5), 0);
            EXPECT_EQ(writer.Close(), 0);
        }
        // A rename onto the link's own path would have turned it into a regular file.
        EXPECT_TRUE(S_ISLNK(StatOf(home.File()).st_mode));
        EXPECT_EQ(ReadBytes(strTarget),
                  c.oldFile.has_value() ? "SortOrder=5\n# mine\n" : "SortOrder=5\n");
        EXPECT_EQ(StatOf(strTarget).st_mode & 07777, 0600u);
        EXPECT_EQ(home.FolderNames(), std::vector<std::string>{"Tormaven.conf"});
        EXPECT_EQ(CRegistryReader(kKey).ReadInt("SortOrder", 0, 10, 1), 5);
    }
    EXPECT_EQ(Names(home.Tree().Sub("dotfiles")),
              (std::vector<std::string>{"absolute.conf", "hop", "new.conf", "tormaven.conf"}));
}

TEST(CRegistryWriter, AFolderTheUserCannotWriteLeavesTheOldFile) {
    CConfigHome home;
    home.PutFile("SortOrder=4\n");
    // Readable by all, so that only the folder stands in the way.
    ASSERT_EQ(::chmod(home.File().c_str(), 0644), 0);
    // Mode 0555 still lets the folder be listed and entered, but no name in it can be made,
    // replaced or removed.
    ASSERT_EQ(::chmod(home.Folder().c_str(), 0555), 0);
    std::optional<std::string> result =
        RunUnprivileged([&home]() -> std::string { return PassInUnwritableFolder(home); });
    // Restored before the check of the child, which may end the test early and would leave the
    // folder unwritable.
    ASSERT_EQ(::chmod(home.Folder().c_str(), 0755), 0);
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "open 0 0 Permission denied: SortOrder=4\n | Tormaven.conf");
    EXPECT_EQ(home.FileBytes(), "SortOrder=4\n");
}

TEST(CRegistryWriter, AFileTheUserCannotReadIsNotReplaced) {
    CConfigHome home;
    home.PutFile("SortOrder=4\nUnknown=kept\n");
    ASSERT_EQ(::chmod(home.File().c_str(), 0000), 0);
    // The folder would allow a replacement, so the refusal can come only from the unreadable file.
    ASSERT_EQ(::chmod(home.Folder().c_str(), 0777), 0);
    std::optional<std::string> result =
        RunUnprivileged([&home]() -> std::string { return PassInUnwritableFolder(home); });
    ASSERT_CHILD_RAN(result);
    // Its other lines cannot be kept, so the key is not open for writing.
    EXPECT_EQ(*result, "not open -1 -1 Permission denied: (no file) | Tormaven.conf");
    EXPECT_EQ(home.FileBytes(), "SortOrder=4\nUnknown=kept\n");
}

TEST(CRegistryWriter, AReadOnlyFileSystemLeavesTheOldFile) {
    CConfigHome home;
    home.PutFile("SortOrder=4\n");
    const std::string strFolder = home.Folder();
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        // Read-only is a property of a mount, so the folder is first bound onto itself. It takes
        // two calls because Linux ignores MS_RDONLY while making a bind mount and applies it on
        // the remount.
        if (::mount(strFolder.c_str(), strFolder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, strFolder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                    nullptr) != 0) {
            return std::string("skip: a read-only bind mount failed: ") + std::strerror(errno);
        }
        return PassInUnwritableFolder(home);
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "open 0 0 Read-only file system: SortOrder=4\n | Tormaven.conf");
    EXPECT_EQ(home.FileBytes(), "SortOrder=4\n");
}

TEST(CRegistryWriter, AFullDiskLeavesTheOldFile) {
    CConfigHome home;
    // The file system needs an existing folder to be mounted on.
    home.Tree().MakeDir("config");
    const std::string strConfig = home.Path();
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        std::string strSkip = MountTmpfs(strConfig, "size=64k");
        if (!strSkip.empty()) {
            return strSkip;
        }
        {
            CRegistryWriter writer(kKey);
            writer.WriteInt("SortOrder", 4);
        }
        // Without an old file on the small disk, the pass below would have nothing to preserve.
        if (home.FileBytes() != "SortOrder=4\n") {
            return "the first pass did not write";
        }
        // Fill what is left of the disk.
        const int fd = ::open((strConfig + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string strBlock(4096, 'f');
        // A short write still counts as progress, so the loop ends only when nothing more can be
        // written. A failed open skips it.
        while (fd >= 0 && ::write(fd, strBlock.data(), strBlock.size()) > 0) {
        }
        ::close(fd);
        return PassInUnwritableFolder(home);
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "open 0 0 No space left on device: SortOrder=4\n | Tormaven.conf");
}

// Two complete sets of large values that a child writes in turn.
std::vector<std::string> ValueSet(char c, size_t nSize) {
    // ValueSet('a', 20000) gives 20000 times "a", 20977 times "b" and so on up to 24885 times "f".
    // Each text has its own letter and length, so a cut or mixed file matches neither set.
    std::vector<std::string> texts;
    for (int i = 0; i < 6; ++i) {
        texts.push_back(
            std::string(nSize + static_cast<size_t>(i) * 977, static_cast<char>(c + i)));
    }
    return texts;
}

void WriteSet(const std::vector<std::string>& texts) {
    // The file is written when this goes out of scope. Every call sets the same six names, so
    // nothing of the previous set remains.
    CRegistryWriter writer(kKey);
    for (size_t i = 0; i < texts.size(); ++i) {
        writer.WriteString(("Value" + std::to_string(i)).c_str(), texts[i]);
    }
}

TEST(CRegistryWriter, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    CConfigHome home;
    const std::vector<std::string> setA = ValueSet('a', 20000);
    const std::vector<std::string> setB = ValueSet('A', 30000);
    // The writer itself makes the two reference files. Set A comes last, so the child's first
    // pass, with set B, has something to change.
    WriteSet(setB);
    const std::optional<std::string> fileB = home.FileBytes();
    WriteSet(setA);
    const std::optional<std::string> fileA = home.FileBytes();
    ASSERT_TRUE(fileA.has_value() && fileB.has_value());
    ASSERT_NE(*fileA, *fileB);

    constexpr int kKills = 64;
    int nSeenA = 0;
    int nSeenB = 0;
    for (int nKill = 0; nKill < kKills; ++nKill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // The child is a copy of the test process: an exception must not carry it back into
            // the test framework, and _exit ends it without running the parent's cleanup.
            try {
                for (;;) {
                    WriteSet(setB);
                    WriteSet(setA);
                    // Each full round is told, so that the parent kills a busy writer.
                    if (::write(fds[1], "r", 1) != 1) {
                        break;
                    }
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        ::close(fds[1]);
        // Half of the kills land in the first round, half after one or more.
        bool bRounds = true;
        // Even kills wait for no round; kills 1, 3 and 5 wait for 2, 1 and 3. The parent has
        // closed its own write end, so if the child dies early, read returns 0 instead of
        // blocking.
        for (int nRound = 0; nRound < (nKill % 2 == 0 ? 0 : 1 + nKill % 3); ++nRound) {
            char c = 0;
            bRounds = bRounds && ::read(fds[0], &c, 1) == 1;
        }
        // Delays from 0 to about 40 ms, spread over the whole range.
        ::usleep(static_cast<useconds_t>((nKill * 7919) % 40000));
        ::kill(pid, SIGKILL);
        int nStatus = 0;
        // Once this returns, the child is gone and the file can no longer change while it is
        // compared.
        const pid_t nWaited = ::waitpid(pid, &nStatus, 0);
        ::close(fds[0]);
        ASSERT_EQ(nWaited, pid);
        ASSERT_TRUE(bRounds) << "the writer stopped";
        // A child that left its loop would end through _exit(1), and the kill would then have
        // interrupted nothing.
        ASSERT_TRUE(WIFSIGNALED(nStatus)) << "the writer ended by itself";

        const std::optional<std::string> file = home.FileBytes();
        ASSERT_TRUE(file.has_value()) << "the file is missing after kill " << nKill;
        const bool bA = *file == *fileA;
        const bool bB = *file == *fileB;
        ASSERT_TRUE(bA || bB) << "a torn file of " << file->size() << " bytes after kill " << nKill;
        // How often each set is found depends on timing, so the counts are recorded but not
        // checked.
        nSeenA += bA ? 1 : 0;
        nSeenB += bB ? 1 : 0;
    }
    // The leftovers of killed writers are never taken for the key.
    CRegistryReader reader(kKey);
    EXPECT_TRUE(reader.ReadString("Value0", "") == setA[0] ||
                reader.ReadString("Value0", "") == setB[0]);
    RecordProperty("WholeFilesOfTheFirstSet", nSeenA);
    RecordProperty("WholeFilesOfTheSecondSet", nSeenB);
    // Once they are over a minute old, the next write removes them.
    const std::vector<std::string> names = home.FolderNames();
    // One name is the settings file itself; the others are what killed writers left.
    RecordProperty("Leftovers", static_cast<int>(names.size()) - 1);
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 61;
    // utimensat takes the access time first and the modification time second; both are set 61
    // seconds back.
    times[1] = times[0];
    for (const std::string& strName : names) {
        ::utimensat(AT_FDCWD, (home.Folder() + "/" + strName).c_str(), times, 0);
    }
    {
        CRegistryWriter writer(kKey);
        // The text differs from both sets, so this pass really writes. One without a change would
        // leave the file alone.
        writer.WriteString("Value0", "changed");
    }
    EXPECT_EQ(home.FolderNames(), std::vector<std::string>{"Tormaven.conf"});
}

} // namespace
