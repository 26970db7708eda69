#include "CDirInfo.h"
#include "CNotSupportedException.h"
#include "CTempTree.h"
#include "ChildProcess.h"
#include "FileQueries.h"
#include "PrivateMounts.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr uint32_t kUnit = 4096;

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
    auto pRoot = TotalledTree(tree.Path(), true, false, 0);
    EXPECT_EQ(pRoot->GetTotalSize(true), pRoot->GetTotalSize(false));
    EXPECT_EQ(pRoot->GetTotalDirSize(), 0u);
}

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
    const std::string strBroken = "bad\xff\xfe";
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

TEST(DirInfoScan, MissingRootThrows) {
    CTempTree tree;
    EXPECT_THROW(CDirInfo(nullptr, tree.Sub("missing"), true, true, 0), CNotSupportedException);
    tree.MakeFile("file", 1);
    EXPECT_THROW(CDirInfo(nullptr, tree.Sub("file"), true, true, 0), CNotSupportedException);
}

TEST(DirInfoScan, ClusterUnitIsResolvedForTheRoot) {
    CTempTree tree;
    CDirInfo root(nullptr, tree.Path(), true, true, ALLOC_UNIT_CLUSTER);
    uint32_t nExpected = IsCompressedVolume(tree.Path()) ? 0 : GetClusterSize(tree.Path());
    EXPECT_EQ(root.GetAllocUnit(), nExpected);
    EXPECT_NE(root.GetAllocUnit(), ALLOC_UNIT_CLUSTER);
}

TEST(DirInfoScan, FolderThatVanishedBeforeItsTurnHasZeroFigures) {
    CTempTree tree;
    tree.MakeFile("keep/f", 5);
    tree.MakeFile("gone/f", 50);
    CDirInfo root(nullptr, tree.Path(), false, true, 0);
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
    EXPECT_EQ(pGone->GetChildCount(), 0);
}

TEST(DirInfoScan, UnreadableFolderCountsAsAnEmptyFolder) {
    CTempTree tree;
    tree.MakeFile("open/f", 10);
    tree.MakeFile("closed/secret", 1000);
    tree.MakeFile("closed/inner/more", 1000);
    tree.Chmod("closed", 0);
    auto result = RunInChild([&] {
        if (!DropReadPrivilege()) {
            return std::string("no-drop");
        }
        auto pRoot = TotalledTree(tree.Path(), true, true, 0);
        CDirInfo* pClosed = ChildNamed(*pRoot, "closed");
        return std::to_string(pRoot->TotalUp(0)) + " " +
               std::to_string(pRoot->GetTotalSize(false)) + " " +
               std::to_string(pRoot->GetTotalFolders()) + " " +
               std::to_string(pClosed == nullptr ? -1 : pClosed->GetChildCount()) + " " +
               std::to_string(pClosed == nullptr ? 1 : pClosed->GetTotalSize(false));
    });
    ASSERT_TRUE(result.has_value());
    if (*result == "no-drop") {
        GTEST_SKIP() << "cannot give up the right to read every folder";
    }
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
        tree.MakeFile("mnt/inside/file", 777);
        auto pRoot = TotalledTree(tree.Path(), false, true, 0);
        CDirInfo* pMnt = ChildNamed(*pRoot, "mnt");
        std::string strOut = std::to_string(pRoot->GetTotalSize(false)) + " " +
                             std::to_string(pRoot->GetTotalFolders()) + " " +
                             std::to_string(pMnt == nullptr ? -1 : pMnt->GetChildCount()) + " " +
                             std::to_string(pMnt == nullptr ? 1 : pMnt->GetTotalFiles());
        return strOut;
    });
    ASSERT_TRUE(result.has_value());
    if (IsSkip(*result)) {
        GTEST_SKIP() << *result;
    }
    EXPECT_EQ(*result, "3 2 0 0");
}

} // namespace
