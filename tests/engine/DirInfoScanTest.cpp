/*
 * Checks what a walk over real folders counts: allocated sizes, directory entry space, links, odd
 * names, mounts, unreadable folders and very large sums. Most tests build a temporary tree, total
 * it and compare figures worked out by hand. Those that need a mount or fewer rights run their
 * body through a helper and bring the figures back as one line of text, which is compared only
 * after ASSERT_CHILD_RAN. Inside such a body, a missing precondition ends the run early with a
 * text that gives the reason.
 */
#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "engine/FileQueries.h"
#include "engine/TreeTestUtil.h"
#include "platform/CNotSupportedException.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/PrivateMounts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kUnit = 4096;

// Rounding is done per file, not on the sum. With a unit of 4096 the four files take 0, 4096, 4096
// and 8192, together 16384, although their 8194 bytes would fit in three units. A unit of 0 means
// no rounding, so the allocated size equals the file size.
TEST(DirInfoScan, AllocatesEachFileRoundedUpToTheUnit) {
    CTempTree tree;
    tree.MakeFile("zero", 0);
    tree.MakeFile("one", 1);
    tree.MakeFile("exact", 4096);
    tree.MakeFile("over", 4097);
    struct Case {
        uint32_t nUnit;
        uint64_t nAlloc;
    } cases[] = {
        {0, 0 + 1 + 4096 + 4097},
        {512, 0 + 512 + 4096 + 4608},
        {4096, 0 + 4096 + 4096 + 8192},
        {65536, 0 + 65536 + 65536 + 65536},
    };
    for (const Case& c : cases) {
        auto pRoot = TotalledTree(tree.Path(), true, true, c.nUnit);
        EXPECT_EQ(pRoot->GetTotalSize(false), 8194u) << c.nUnit;
        EXPECT_EQ(pRoot->GetTotalSize(true), c.nAlloc) << c.nUnit;
        EXPECT_EQ(pRoot->GetTotalFiles(), 4u);
    }
}

TEST(DirInfoScan, FileSizeUnitCountsNoDirectoryEntrySpace) {
    CTempTree tree;
    tree.MakeFile("a_rather_long_file_name.txt", 100);
    tree.MakeFile("sub/b", 23);
    // Entry space is not excluded here, so it would appear in the allocated size if a unit of 0
    // produced it.
    auto pRoot = TotalledTree(tree.Path(), true, false, 0);
    EXPECT_EQ(pRoot->GetTotalSize(true), pRoot->GetTotalSize(false));
    EXPECT_EQ(pRoot->GetTotalDirSize(), 0u);
}

// Each listing is rounded on its own: 192, 256 and 768 bytes become 512, 512 and 1024, together
// 2048. Rounding their sum of 1216 once would give only 1536.
TEST(DirInfoScan, DirectoryEntrySpaceIsRoundedUpPerFolder) {
    CTempTree tree;
    // With "." and ".." (2 entries each), two names of 11 characters that
    // are not 8.3 names (2 entries each): 8 entries, 256 bytes, one unit.
    tree.MakeFile("sub/longname_1", 1);
    tree.MakeFile("sub/longname_2", 1);
    // 20 valid 8.3 names take 1 entry each: 24 entries, 768 bytes.
    for (int i = 0; i < 20; ++i) {
        tree.MakeFile("eight/F" + std::to_string(i) + ".TXT", 0);
    }
    // Entry space is included, so the allocated size of sub is three units: one for each 1-byte
    // file and one for its listing.
    auto pRoot = TotalledTree(tree.Path(), false, false, 512);
    CDirInfo* pSub = ChildNamed(*pRoot, "sub");
    CDirInfo* pEight = ChildNamed(*pRoot, "eight");
    ASSERT_NE(pSub, nullptr);
    ASSERT_NE(pEight, nullptr);
    EXPECT_EQ(pSub->GetTotalDirSize(), 512u);
    EXPECT_EQ(pEight->GetTotalDirSize(), 1024u);
    // The root's own listing: ".", "..", "sub", "eight" → 2+2+1+1 entries.
    EXPECT_EQ(pRoot->GetTotalDirSize(), 512u + 512u + 1024u);
    // Without exclusion the allocated figure includes the entry space.
    EXPECT_EQ(pSub->GetTotalSize(true), 512u + 512u + 512u);
}

// The five files are big, the three links and the fifo. A link counts with the length of its
// target text, 2, 1 and 19 bytes here, and the fifo adds nothing. Following loop or self would
// lead back into folders already being walked.
TEST(DirInfoScan, EverythingButFoldersIsAFileAndLinksAreNotFollowed) {
    CTempTree tree;
    tree.MakeFile("data/big", 10000);
    tree.MakeLink("data/loop", "..");
    tree.MakeLink("data/self", ".");
    tree.MakeLink("dangling", "/nonexistent/target");
    ASSERT_EQ(::mkfifo(tree.Sub("fifo").c_str(), 0644), 0);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    EXPECT_EQ(pRoot->GetTotalFiles(), 5u);
    EXPECT_EQ(pRoot->GetTotalFolders(), 1u);
    EXPECT_EQ(pRoot->GetTotalSize(false),
              10000u + 2u + 1u + std::string("/nonexistent/target").size());
    ASSERT_EQ(pRoot->GetChildCount(), 1);
    EXPECT_EQ(pRoot->GetChild(0)->GetName(), "data");
}

TEST(DirInfoScan, NamesAreKeptByteForByte) {
    CTempTree tree;
    // The bytes ff and fe never occur in valid UTF-8, so any conversion on the way would lose this
    // name and the lookup below would fail.
    const std::string strBroken = "bad\xff\xfe";
    // The literal is split because a hex escape takes as many hex digits as follow: joined up, the
    // "e" would be read as part of \x9f.
    const std::string strUtf8 = "Gr\xc3\xb6\xc3\x9f"
                                "e_\xe6\x97\xa5\xe6\x9c\xac";
    tree.MakeFile(strBroken + "/f", 7);
    tree.MakeFile(strUtf8 + "/f", 9);
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    CDirInfo* pBroken = ChildNamed(*pRoot, strBroken);
    CDirInfo* pUtf8 = ChildNamed(*pRoot, strUtf8);
    ASSERT_NE(pBroken, nullptr);
    ASSERT_NE(pUtf8, nullptr);
    EXPECT_EQ(pBroken->GetTotalSize(false), 7u);
    EXPECT_EQ(pUtf8->GetPath(), tree.Path() + "/" + strUtf8);
}

// The refusal comes from the constructor, before any scan, and a regular file as the root is
// refused just like a missing path.
TEST(DirInfoScan, MissingRootThrows) {
    CTempTree tree;
    EXPECT_THROW(CDirInfo(nullptr, tree.Sub("missing"), true, true, 0), CNotSupportedException);
    tree.MakeFile("file", 1);
    EXPECT_THROW(CDirInfo(nullptr, tree.Sub("file"), true, true, 0), CNotSupportedException);
}

TEST(DirInfoScan, ClusterUnitIsResolvedForTheRoot) {
    CTempTree tree;
    CDirInfo root(nullptr, tree.Path(), true, true, ALLOC_UNIT_CLUSTER);
    // A compressed volume gets the unit 0, so files there count with their plain size; otherwise
    // the unit is the volume's cluster size. The constructor replaces the ALLOC_UNIT_CLUSTER
    // marker, so later sums never meet it.
    uint32_t nExpected = IsCompressedVolume(tree.Path()) ? 0 : GetClusterSize(tree.Path());
    EXPECT_EQ(root.GetAllocUnit(), nExpected);
    EXPECT_NE(root.GetAllocUnit(), ALLOC_UNIT_CLUSTER);
}

TEST(DirInfoScan, FolderThatVanishedBeforeItsTurnHasZeroFigures) {
    CTempTree tree;
    tree.MakeFile("keep/f", 5);
    tree.MakeFile("gone/f", 50);
    CDirInfo root(nullptr, tree.Path(), false, true, 0);
    // Scanning first puts both folders into the tree; gone is removed only afterwards, so that
    // TotalUp meets a child that no longer exists. It stays in the folder count of 2 but adds no
    // bytes.
    ASSERT_EQ(root.Scan(), 2);
    tree.Chmod("gone", 0755);
    ASSERT_EQ(::unlink(tree.Sub("gone/f").c_str()), 0);
    ASSERT_EQ(::rmdir(tree.Sub("gone").c_str()), 0);
    EXPECT_TRUE(root.TotalUp(0));
    EXPECT_EQ(root.GetTotalSize(false), 5u);
    EXPECT_EQ(root.GetTotalFolders(), 2u);
    CDirInfo* pGone = ChildNamed(root, "gone");
    ASSERT_NE(pGone, nullptr);
    EXPECT_EQ(pGone->GetTotalSize(false), 0u);
    // Own-files entries are off in this tree, so an unread folder has no children at all.
    EXPECT_EQ(pGone->GetChildCount(), 0);
}

TEST(DirInfoScan, UnreadableFolderCountsAsAnEmptyFolder) {
    CTempTree tree;
    tree.MakeFile("open/f", 10);
    tree.MakeFile("closed/secret", 1000);
    tree.MakeFile("closed/inner/more", 1000);
    tree.Chmod("closed", 0);
    // The superuser can read a folder of mode 0, so the check only means something without that
    // privilege.
    auto result = RunUnprivileged([&] {
        auto pRoot = TotalledTree(tree.Path(), true, true, 0);
        CDirInfo* pClosed = ChildNamed(*pRoot, "closed");
        return std::to_string(pRoot->TotalUp(0)) + " " +
               std::to_string(pRoot->GetTotalSize(false)) + " " +
               std::to_string(pRoot->GetTotalFolders()) + " " +
               std::to_string(pClosed == nullptr ? -1 : pClosed->GetChildCount()) + " " +
               std::to_string(pClosed == nullptr ? 1 : pClosed->GetTotalSize(false));
    });
    ASSERT_CHILD_RAN(result);
    // The closed folder keeps its place with zero figures and its (empty)
    // own-files entry.
    EXPECT_EQ(*result, "1 10 2 1 0");
}

TEST(DirInfoScan, MountPointBelowIsListedButNotEntered) {
    CTempTree tree;
    tree.MakeFile("plain/f", 3);
    tree.MakeDir("mnt");
    auto result = RunWithPrivateMounts([&] {
        const std::string strSkip = MountTmpfs(tree.Sub("mnt"), "size=1m");
        if (!strSkip.empty()) {
            return strSkip;
        }
        // Made after the mount, so the file lies on the mounted volume. Entering it would add 777
        // bytes and the folder inside.
        tree.MakeFile("mnt/inside/file", 777);
        auto pRoot = TotalledTree(tree.Path(), false, true, 0);
        CDirInfo* pMnt = ChildNamed(*pRoot, "mnt");
        std::string strOut = std::to_string(pRoot->GetTotalSize(false)) + " " +
                             std::to_string(pRoot->GetTotalFolders()) + " " +
                             std::to_string(pMnt == nullptr ? -1 : pMnt->GetChildCount()) + " " +
                             std::to_string(pMnt == nullptr ? 1 : pMnt->GetTotalFiles());
        return strOut;
    });
    ASSERT_CHILD_RAN(result);
    // The 3 bytes of plain/f, the folders plain and mnt, then no children and no files in mnt. A
    // missing mnt would give -1 and 1 instead, which cannot match.
    EXPECT_EQ(*result, "3 2 0 0");
}

// A folder that can be read but not searched: its entries are listed but
// cannot be examined. Each counts from its listing type, a file of size 0
// or a folder that is not entered, with its directory entry; and so
// whether or not an unrelated mount lies below the start folder, which
// changes how the walk queries sub-folders.
TEST(DirInfoScan, ReadableButUnsearchableFolderCountsItsListedEntries) {
    CTempTree tree;
    tree.MakeFile("rd/f1", 100);
    tree.MakeFile("rd/f2", 200);
    tree.MakeFile("rd/s/inner", 50);
    tree.MakeFile("open/f", 10);
    tree.MakeDir("elsewhere/mnt");
    // Mode 0644 grants reading without the search bit: names can be listed, but nothing below rd
    // can be examined or opened.
    tree.Chmod("rd", 0644);
    for (bool bMount : {false, true}) {
        SCOPED_TRACE(bMount ? "with a mount below" : "without");
        auto result = RunWithPrivateMounts([&]() -> std::string {
            if (bMount) {
                const std::string strSkip = MountTmpfs(tree.Sub("elsewhere/mnt"), "size=1m");
                if (!strSkip.empty()) {
                    return strSkip;
                }
            }
            // A process allowed to read every folder would get past the mode of rd and find the
            // real sizes.
            if (!DropReadPrivilege()) {
                return "skip: cannot give up the right to read every folder";
            }
            // The thread object is needed for its count of unread folders. The root is a local
            // declared after it, so it is destroyed first, and it is not stored in m_pRoot, whose
            // tree the thread object would delete.
            CDirInfoThread thread(0);
            CDirInfo root(&thread, tree.Path(), false, false, 512);
            root.TotalUp(0);
            CDirInfo* pRd = ChildNamed(root, "rd");
            CDirInfo* pS = pRd != nullptr ? ChildNamed(*pRd, "s") : nullptr;
            if (pS == nullptr) {
                return "rd/s missing";
            }
            // ".", "..", "f1", "f2" and "s": 2 + 2 + 1 + 1 + 1 entries of 32
            // bytes in one unit.
            return std::to_string(pRd->GetTotalFiles()) + " " +
                   std::to_string(pRd->GetTotalSize(false)) + " " +
                   std::to_string(pRd->GetTotalFolders()) + " " +
                   std::to_string(pRd->GetTotalDirSize()) + " " +
                   std::to_string(pS->GetTotalDirSize()) + " " +
                   std::to_string(root.GetTotalSize(false)) + " " +
                   std::to_string(thread.GetUnreadFolders());
        });
        ASSERT_CHILD_RAN(result);
        // rd and s could not be read in full.
        EXPECT_EQ(*result, "2 0 1 512 0 10 2");
    }
}

// A start folder that exists but cannot be listed is refused like one that
// does not exist; one that can be listed but not searched is taken.
TEST(DirInfoScan, StartFolderThatCannotBeListedIsRefused) {
    CTempTree tree;
    tree.MakeFile("locked/f", 1);
    tree.MakeFile("listonly/f", 1);
    tree.Chmod("locked", 0);
    tree.Chmod("listonly", 0644);
    auto result = RunUnprivileged([&]() -> std::string {
        std::string str;
        for (const char* pszName : {"locked", "listonly"}) {
            try {
                // Only the constructor runs, without a scan, so taking or refusing the folder is
                // decided there.
                CDirInfo root(nullptr, tree.Sub(pszName), true, true, 0);
                str += std::string(pszName) + ":taken ";
            } catch (const CNotSupportedException&) {
                str += std::string(pszName) + ":refused ";
            }
        }
        return str;
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "locked:refused listonly:taken ");
}

// Sizes past 2^64 - 1 stay there instead of wrapping (four sparse files of
// 2^62 bytes make 2^64), while smaller sums stay exact.
TEST(DirInfoScan, SizesSaturateInsteadOfWrapping) {
    CTempTree tree;
    tree.MakeDir("t");
    auto result = RunWithPrivateMounts([&]() -> std::string {
        const std::string strSkip = MountTmpfs(tree.Sub("t"), "size=1m");
        if (!strSkip.empty()) {
            return strSkip;
        }
        const off_t nQuarter = off_t{1} << 62;
        // The mkdir call is repeated for the second file in a and b, where it just fails because
        // the folder exists. If a folder could not be made, the open below fails and the test
        // returns its skip text.
        for (const char* pszName : {"a/1", "a/2", "b/1", "b/2"}) {
            const std::string strPath = tree.Sub("t/") + pszName;
            ::mkdir(strPath.substr(0, strPath.rfind('/')).c_str(), 0755);
            const int fd = ::open(strPath.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            // ftruncate sets the length without writing data, which is why files of 2^62 bytes fit
            // on a volume of 1 MiB.
            if (fd < 0 || ::ftruncate(fd, nQuarter) != 0) {
                return "skip: no sparse file of 2^62 bytes here";
            }
            ::close(fd);
        }
        // 2^62 is a multiple of 4096, so rounding adds nothing to the files; only the included
        // entry space sets the allocated sizes apart from the plain ones.
        auto pRoot = TotalledTree(tree.Sub("t"), true, false, 4096);
        CDirInfo* pA = ChildNamed(*pRoot, "a");
        return std::to_string(pRoot->GetTotalSize(false)) + " " +
               std::to_string(pRoot->GetTotalSize(true)) + " " +
               std::to_string(pA->GetTotalSize(false)) + " " +
               std::to_string(pA->GetCountedSize(true));
    });
    ASSERT_CHILD_RAN(result);
    // The plain sizes of a and b are 2^63 each. Their sum, 2^64, would wrap to 0 in 64 bits, so
    // the root shows the maximum, while a alone still fits and stays exact.
    const std::string strMax = std::to_string(std::numeric_limits<uint64_t>::max());
    const std::string strHalf = std::to_string(uint64_t{1} << 63);
    // a: two quarters, plus one unit for its directory entries.
    EXPECT_EQ(*result, strMax + " " + strMax + " " + strHalf + " " +
                           std::to_string((uint64_t{1} << 63) + 4096));
}

} // namespace
