/*
 * Checks how a mount table is built from mountinfo text and searched by mount point. One shared
 * text of good and malformed lines is parsed from memory by some tests and read back through a
 * temporary file by another, and both ways must give the same nine entries. The last two tests
 * read the running system's own table. The final one first mounts a tmpfs under private mounts and
 * returns all it saw as one string, which is compared outside.
 */
#include "platform/CMountTable.h"

#include "platform/DriveInfo.h"
#include "support/CTempTree.h"
#include "support/PrivateMounts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Lines as the kernel writes them, with a few it never would.
const char* const kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:3 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
    // Blanks, tabs and backslashes are written as octal escapes.
    "40 28 8:17 / /media/my\\040disk rw,nosuid shared:5 master:2 - vfat /dev/sdb1 rw\n"
    "41 28 0:50 / /srv/tab\\011and\\134slash rw - cifs //srv/my\\040share rw,vers=3.0\n"
    "42 28 254:3 /home/sub /srv/bound rw - ext4 /dev/vda rw\n"
    "this line is not a mount\n"
    "\n"
    "43 28 x:y / /bad/device rw - ext4 /dev/x rw\n"
    "44 28 0:51 / /no/separator rw shared:1 ext4 /dev/y rw\n"
    "45 28 0:52 / /no/source rw -\n"
    "46 28 0:99999999999999999999999 / /huge/minor rw - ext4 /dev/z rw\n"
    "47 28 0:53 / /mnt/twice rw - tmpfs first rw\n"
    "48 28 0:54 / /mnt/twice rw - tmpfs second rw\n"
    "50 28 0:56 / /mnt/trailing\\040 rw - tmpfs tmpfs rw\n"
    // A last line without its newline still counts.
    "49 28 0:55 / /last rw - ramfs none rw";

// One entry the parser must give. nDevice holds the major number in its upper 32 bits and the
// minor in the lower, so 254:3 is (254 << 32) | 3 and 0:21 is plain 21.
struct ExpectedMount {
    int nMountId;
    int nParentId;
    uint64_t nDevice;
    const char* pszRoot;
    const char* pszMountPoint;
    const char* pszFsType;
    const char* pszSource;
};

TEST(CMountTable, ParsesEveryWellFormedLineInOrderAndSkipsTheRest) {
    // The order is that of the lines, not of the ids, so 49 follows 50. Ids 43 to 46 are absent: a
    // device that is not numeric, no lone "-" separator, nothing after the separator, and a minor
    // number too large to hold.
    const std::vector<ExpectedMount> expected = {
        {22, 28, 21, "/", "/proc", "proc", "proc"},
        {28, 1, (uint64_t{254} << 32) | 3, "/", "/", "ext4", "/dev/vda"},
        {40, 28, (uint64_t{8} << 32) | 17, "/", "/media/my disk", "vfat", "/dev/sdb1"},
        {41, 28, 50, "/", "/srv/tab\tand\\slash", "cifs", "//srv/my share"},
        {42, 28, (uint64_t{254} << 32) | 3, "/home/sub", "/srv/bound", "ext4", "/dev/vda"},
        {47, 28, 53, "/", "/mnt/twice", "tmpfs", "first"},
        {48, 28, 54, "/", "/mnt/twice", "tmpfs", "second"},
        {50, 28, 56, "/", "/mnt/trailing ", "tmpfs", "tmpfs"},
        {49, 28, 55, "/", "/last", "ramfs", "none"},
    };
    const CMountTable table = CMountTable::Parse(kMountInfo);
    const std::vector<CMountTable::CEntry>& entries = table.GetEntries();
    // Stops the test here on a wrong count, since the loop indexes both lists with one counter.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ExpectedMount& e = expected[i];
        const CMountTable::CEntry& entry = entries[i];
        SCOPED_TRACE(e.pszMountPoint);
        EXPECT_EQ(entry.nMountId, e.nMountId);
        EXPECT_EQ(entry.nParentId, e.nParentId);
        EXPECT_EQ(entry.nDevice, e.nDevice);
        EXPECT_EQ(entry.strRoot, e.pszRoot);
        EXPECT_EQ(entry.strMountPoint, e.pszMountPoint);
        EXPECT_EQ(entry.strFsType, e.pszFsType);
        EXPECT_EQ(entry.strSource, e.pszSource);
    }
}

TEST(CMountTable, FindsTheVisibleMountAtAnExactMountPoint) {
    const CMountTable table = CMountTable::Parse(kMountInfo);
    struct Case {
        const char* pszMountPoint;
        int nMountId; // 0: none
    };
    // The match is on the whole unescaped text: neither a trailing slash nor a mere prefix finds
    // "/proc".
    const Case cases[] = {
        {"/", 28},
        {"/proc", 22},
        {"/mnt/twice", 48}, // mounted last, so it hides the first
        {"/media/my disk", 40},
        {"/media/my\\040disk", 0}, // only the unescaped text is a mount point
        {"/proc/", 0},
        {"/pro", 0},
        {"/bad/device", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        const CMountTable::CEntry* pEntry = table.FindByMountPoint(c.pszMountPoint);
        if (c.nMountId == 0) {
            EXPECT_EQ(pEntry, nullptr) << c.pszMountPoint;
        } else if (pEntry == nullptr) {
            // Records the failure without leaving the test, so the remaining cases still run and
            // the null pointer is not followed.
            ADD_FAILURE() << "not found: " << c.pszMountPoint;
        } else {
            EXPECT_EQ(pEntry->nMountId, c.nMountId) << c.pszMountPoint;
        }
    }
}

TEST(CMountTable, EmptyTextAndMissingFileGiveAnEmptyTable) {
    EXPECT_TRUE(CMountTable::Parse("").GetEntries().empty());
    EXPECT_TRUE(CMountTable::Read("/nonexistent/mountinfo").GetEntries().empty());
    EXPECT_EQ(CMountTable::Parse("").FindByMountPoint("/"), nullptr);
}

TEST(CMountTable, ReadsAMountInfoFile) {
    CTempTree tree;
    {
        // The stream lives in its own block, so it is flushed and closed before the file is read.
        std::ofstream out(tree.Sub("mountinfo"));
        out << kMountInfo;
    }
    const CMountTable table = CMountTable::Read(tree.Sub("mountinfo"));
    EXPECT_EQ(table.GetEntries().size(), 9u);
    ASSERT_NE(table.FindByMountPoint("/srv/tab\tand\\slash"), nullptr);
}

TEST(CMountTable, RealTableHoldsTheRootAndProc) {
    const CMountTable table = CMountTable::Read();
    const CMountTable::CEntry* pRoot = table.FindByMountPoint("/");
    ASSERT_NE(pRoot, nullptr);
    EXPECT_FALSE(pRoot->strFsType.empty());
    const CMountTable::CEntry* pProc = table.FindByMountPoint("/proc");
    ASSERT_NE(pProc, nullptr);
    EXPECT_EQ(pProc->strFsType, "proc");
}

TEST(CMountTable, RealTableShowsANewMountWithBlanksInItsPath) {
    CTempTree tree;
    tree.MakeDir("with blank\tand tab");
    const std::string strMount = tree.Sub("with blank\tand tab");
    // The lambda reports through its returned string, and the expectations are checked on that
    // string afterwards.
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        // An empty text means the mount is in place; any other text becomes the result before the
        // table is read.
        std::string strSkip = MountTmpfs(strMount, "size=1m", "my ram disk");
        if (!strSkip.empty()) {
            return strSkip;
        }
        const CMountTable table = CMountTable::Read();
        const CMountTable::CEntry* pEntry = table.FindByMountPoint(strMount);
        if (pEntry == nullptr) {
            return "mount not found";
        }
        // The last two fields set the mount point against the plain folder that contains it: the
        // first is a RAM disk, the second no drive root at all.
        return pEntry->strFsType + "|" + pEntry->strSource + "|" + pEntry->strRoot + "|" +
               std::to_string(GetDriveType(strMount)) + "|" +
               std::to_string(GetDriveType(tree.Path()));
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "tmpfs|my ram disk|/|" + std::to_string(DRIVE_RAMDISK) + "|" +
                           std::to_string(DRIVE_NO_ROOT_DIR));
}

} // namespace
