// Real disk use: files with several names counted once, and the blocks the
// file system reports as the allocation unit. Every folder's figures are
// checked against an oracle of the rule (a walk of its own) and against du.

#include "engine/CDirInfo.h"
#include "engine/CRecordingPoster.h"
#include "engine/CTotalUpThread.h"
#include "engine/DirInfoKind.h"
#include "engine/TotalUpMessages.h"
#include "support/CTempTree.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Writes nBytes of data (not a hole) into strPath, making it anew.
void WriteData(const std::string& strPath, size_t nBytes) {
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << strPath << ": " << std::strerror(errno);
    const std::vector<char> data(nBytes, 'x');
    ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(nBytes));
    ::close(fd);
}

void Link(const std::string& strFrom, const std::string& strTo) {
    ASSERT_EQ(::link(strFrom.c_str(), strTo.c_str()), 0) << strTo << ": " << std::strerror(errno);
}

// A sparse file: nSize bytes of which only 4096 at nDataAt hold data.
void WriteSparse(const std::string& strPath, off_t nSize, off_t nDataAt) {
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, nSize), 0);
    const std::vector<char> data(4096, 'y');
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), nDataAt), 4096);
    ::close(fd);
}

// The figures of one folder as the oracle finds them.
struct COracleFolder {
    uint64_t nSize = 0;
    uint64_t nAlloc = 0;
    uint32_t nFiles = 0;
    uint32_t nFolders = 0;
    std::map<std::string, COracleFolder> children;
};

// The rule, walked independently of the program: folders depth first, each
// folder's files when it is reached, its sub-folders in the order the
// system lists them; with bOnce a file with several names counts at the
// first of them so met, whatever names it has outside.
class COracle {
public:
    COracle(uint32_t nUnit, bool bOnce) : m_nUnit(nUnit), m_bOnce(bOnce) {}

    COracleFolder Walk(const std::string& strPath) {
        COracleFolder folder;
        std::vector<std::string> subFolders;
        DIR* pDir = ::opendir(strPath.c_str());
        EXPECT_NE(pDir, nullptr) << strPath;
        if (pDir == nullptr) {
            return folder;
        }
        while (struct dirent* pEntry = ::readdir(pDir)) {
            const std::string strName = pEntry->d_name;
            if (strName == "." || strName == "..") {
                continue;
            }
            struct stat st;
            EXPECT_EQ(::lstat((strPath + "/" + strName).c_str(), &st), 0);
            if (S_ISDIR(st.st_mode)) {
                subFolders.push_back(strName);
                continue;
            }
            if (m_bOnce && st.st_nlink > 1 && !m_counted.insert({st.st_dev, st.st_ino}).second) {
                continue;
            }
            const auto nSize = static_cast<uint64_t>(st.st_size);
            folder.nSize += nSize;
            folder.nAlloc += Allocated(nSize, static_cast<uint64_t>(st.st_blocks) * 512);
            ++folder.nFiles;
        }
        ::closedir(pDir);
        for (const std::string& strName : subFolders) {
            COracleFolder child = Walk(strPath + "/" + strName);
            folder.nSize += child.nSize;
            folder.nAlloc += child.nAlloc;
            folder.nFiles += child.nFiles;
            folder.nFolders += 1 + child.nFolders;
            folder.children.emplace(strName, std::move(child));
        }
        return folder;
    }

private:
    uint64_t Allocated(uint64_t nSize, uint64_t nBlocks) const {
        if (m_nUnit == ALLOC_UNIT_BLOCKS) {
            return nBlocks;
        }
        return m_nUnit == 0 ? nSize : (nSize + m_nUnit - 1) / m_nUnit * m_nUnit;
    }

    uint32_t m_nUnit;
    bool m_bOnce;
    std::set<std::pair<dev_t, ino_t>> m_counted;
};

struct CCalculationOptions {
    uint32_t nAllocUnit = 0;
    bool bOnce = false;
    int nThreads = 1;
    bool bExclDirEnt = true;
};

// A whole calculation of strPath as the window runs it.
std::unique_ptr<CTotalUpThread> Calculate(const std::string& strPath,
                                          const CCalculationOptions& options) {
    CRecordingPoster poster;
    auto pCalculation = std::make_unique<CTotalUpThread>(GetCurrentThreadId(), strPath, true,
                                                         options.bExclDirEnt, options.nAllocUnit);
    pCalculation->SetThreadCount(options.nThreads);
    pCalculation->SetHardLinksOnce(options.bOnce);
    EXPECT_TRUE(pCalculation->CreateThread());
    EXPECT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    EXPECT_EQ(pCalculation->GetUnreadFolders(), 0u);
    return pCalculation;
}

// Every folder of the tree below node against the oracle's, by name.
void ExpectFolders(CDirInfo& node, const COracleFolder& expected, const std::string& strWhere) {
    EXPECT_EQ(node.GetTotalSize(false), expected.nSize) << strWhere;
    EXPECT_EQ(node.GetTotalSize(true), expected.nAlloc) << strWhere;
    EXPECT_EQ(node.GetTotalFiles(), expected.nFiles) << strWhere;
    EXPECT_EQ(node.GetTotalFolders(), expected.nFolders) << strWhere;
    size_t nSubFolders = 0;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        CDirInfo* pChild = node.GetChild(i);
        if (pChild->IsSelf()) {
            continue;
        }
        ++nSubFolders;
        const auto it = expected.children.find(pChild->GetName());
        ASSERT_NE(it, expected.children.end()) << strWhere << "/" << pChild->GetName();
        ExpectFolders(*pChild, it->second, strWhere + "/" + pChild->GetName());
    }
    EXPECT_EQ(nSubFolders, expected.children.size()) << strWhere;
}

// A tree whose files have several names: in one folder, across folders and
// branches, three names in three folders, and a file whose other name lies
// outside; among enough plain folders that a pool of threads reads ahead.
void MakeLinkedTree(const CTempTree& tree, const CTempTree& outside) {
    for (int i = 0; i < 24; ++i) {
        const std::string strFolder = "plain" + std::to_string(i) + "/deeper";
        tree.MakeDir(strFolder);
        WriteData(tree.Sub(strFolder + "/f"), 100 + i);
        WriteData(tree.Sub("plain" + std::to_string(i) + "/g"), 7000 + i);
    }
    tree.MakeDir("same");
    WriteData(tree.Sub("same/one"), 1000);
    Link(tree.Sub("same/one"), tree.Sub("same/two"));
    tree.MakeDir("left/inner");
    tree.MakeDir("right");
    WriteData(tree.Sub("left/inner/x"), 5000);
    Link(tree.Sub("left/inner/x"), tree.Sub("right/x2"));
    tree.MakeDir("three/a");
    tree.MakeDir("three/b/c");
    WriteData(tree.Sub("three/a/m"), 12345);
    Link(tree.Sub("three/a/m"), tree.Sub("three/b/c/m2"));
    Link(tree.Sub("three/a/m"), tree.Sub("plain3/deeper/m3"));
    WriteData(outside.Sub("o"), 3000);
    tree.MakeDir("reach");
    Link(outside.Sub("o"), tree.Sub("reach/o_in"));
    tree.MakeLink("reach/symlink", "../same/one");
}

struct CLinkCase {
    bool bOnce;
    int nThreads;
    uint32_t nAllocUnit;
};

class HardLinks : public testing::TestWithParam<CLinkCase> {};

TEST_P(HardLinks, EveryFolderHasTheFiguresOfTheRule) {
    const CLinkCase& c = GetParam();
    CTempTree tree;
    CTempTree outside;
    MakeLinkedTree(tree, outside);
    auto pCalculation = Calculate(
        tree.Path(), {.nAllocUnit = c.nAllocUnit, .bOnce = c.bOnce, .nThreads = c.nThreads});
    const COracleFolder expected = COracle(c.nAllocUnit, c.bOnce).Walk(tree.Path());
    ExpectFolders(*pCalculation->m_pRoot, expected, tree.Path());
    // Each name counts, or each file once: 48 plain files, 2 + 2 + 3 + 1
    // names of 4 files with several, one link.
    EXPECT_EQ(pCalculation->m_pRoot->GetTotalFiles(), c.bOnce ? 48u + 4u + 1u : 48u + 8u + 1u);
}

INSTANTIATE_TEST_SUITE_P(
    OnceAndEach, HardLinks,
    testing::Values(CLinkCase{true, 1, 4096}, CLinkCase{true, 8, 4096}, CLinkCase{false, 1, 4096},
                    CLinkCase{false, 8, 4096}, CLinkCase{true, 1, ALLOC_UNIT_BLOCKS},
                    CLinkCase{true, 8, ALLOC_UNIT_BLOCKS}, CLinkCase{false, 8, 0}),
    [](const testing::TestParamInfo<CLinkCase>& info) {
        const CLinkCase& c = info.param;
        return std::string(c.bOnce ? "Once" : "Each") + "On" + std::to_string(c.nThreads) +
               "Threads" +
               (c.nAllocUnit == ALLOC_UNIT_BLOCKS ? std::string("Blocks")
                                                  : "Unit" + std::to_string(c.nAllocUnit));
    });

// The output of du with strArgs for strPath: bytes by path, one line per
// folder (or the one total of -s).
std::map<std::string, uint64_t> RunDu(const std::string& strArgs, const std::string& strPath) {
    std::map<std::string, uint64_t> sizes;
    const std::string strCommand = "du " + strArgs + " '" + strPath + "'";
    FILE* pPipe = ::popen(strCommand.c_str(), "r");
    EXPECT_NE(pPipe, nullptr);
    if (pPipe == nullptr) {
        return sizes;
    }
    char szLine[4096];
    while (std::fgets(szLine, sizeof szLine, pPipe) != nullptr) {
        std::string strLine = szLine;
        if (!strLine.empty() && strLine.back() == '\n') {
            strLine.pop_back();
        }
        const size_t nTab = strLine.find('\t');
        if (nTab != std::string::npos) {
            sizes[strLine.substr(nTab + 1)] = std::stoull(strLine.substr(0, nTab));
        }
    }
    EXPECT_EQ(::pclose(pPipe), 0) << strCommand;
    return sizes;
}

// Every folder's allocated figure against du's, by path.
void ExpectDuFigures(CDirInfo& node, const std::map<std::string, uint64_t>& du, size_t& nChecked) {
    const std::string strPath = node.GetPath();
    const auto it = du.find(strPath);
    ASSERT_NE(it, du.end()) << strPath;
    EXPECT_EQ(node.GetTotalSize(true), it->second) << strPath;
    ++nChecked;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        CDirInfo* pChild = node.GetChild(i);
        if (!pChild->IsSelf()) {
            ExpectDuFigures(*pChild, du, nChecked);
        }
    }
}

// An ordinary tree with a sparse file, empty files and folders, a link and
// a file with two names.
void MakeOrdinaryTree(const CTempTree& tree) {
    tree.MakeDir("docs/old/older");
    tree.MakeDir("empty");
    WriteData(tree.Sub("docs/a"), 1);
    WriteData(tree.Sub("docs/b"), 5000);
    WriteData(tree.Sub("docs/old/c"), 100000);
    WriteData(tree.Sub("docs/old/older/d"), 4096);
    tree.MakeFile("docs/zero", 0);
    WriteSparse(tree.Sub("docs/sparse"), 10 * 1024 * 1024, 1024 * 1024);
    tree.MakeLink("docs/old/link", "../a");
    Link(tree.Sub("docs/b"), tree.Sub("docs/old/b2"));
    WriteData(tree.Sub("top"), 3);
    for (int i = 0; i < 300; ++i) {
        WriteData(tree.Sub("docs/old/many" + std::to_string(i)), 10);
    }
}

class DiskBlocks : public testing::TestWithParam<int> {};

TEST_P(DiskBlocks, EveryFolderEqualsDuCountingEachName) {
    CTempTree tree;
    MakeOrdinaryTree(tree);
    auto pCalculation =
        Calculate(tree.Path(),
                  {.nAllocUnit = ALLOC_UNIT_BLOCKS, .nThreads = GetParam(), .bExclDirEnt = false});
    const std::map<std::string, uint64_t> du = RunDu("-B1 -l", tree.Path());
    size_t nChecked = 0;
    ExpectDuFigures(*pCalculation->m_pRoot, du, nChecked);
    EXPECT_EQ(nChecked, du.size());
    // The sparse file counts at its data, not its size.
    CDirInfo* pDocs =
        pCalculation->m_pRoot->GetChild(pCalculation->m_pRoot->FindChildByPath(tree.Sub("docs")));
    ASSERT_NE(pDocs, nullptr);
    EXPECT_GT(pDocs->GetTotalSize(false), uint64_t{10} << 20);
    EXPECT_LT(pDocs->GetTotalSize(true), uint64_t{2} << 20);
}

TEST_P(DiskBlocks, TheStartFolderEqualsDuWithHardLinksOnce) {
    CTempTree tree;
    CTempTree outside;
    MakeOrdinaryTree(tree);
    MakeLinkedTree(tree, outside);
    auto pCalculation = Calculate(tree.Path(), {.nAllocUnit = ALLOC_UNIT_BLOCKS,
                                                .bOnce = true,
                                                .nThreads = GetParam(),
                                                .bExclDirEnt = false});
    const std::map<std::string, uint64_t> du = RunDu("-sB1", tree.Path());
    ASSERT_EQ(du.size(), 1u);
    EXPECT_EQ(pCalculation->m_pRoot->GetTotalSize(true), du.begin()->second);
}

TEST_P(DiskBlocks, FolderBlocksStayOutWhileEntrySpaceIsExcluded) {
    CTempTree tree;
    MakeOrdinaryTree(tree);
    auto pCalculation =
        Calculate(tree.Path(), {.nAllocUnit = ALLOC_UNIT_BLOCKS, .nThreads = GetParam()});
    CDirInfo& root = *pCalculation->m_pRoot;
    const COracleFolder expected = COracle(ALLOC_UNIT_BLOCKS, false).Walk(tree.Path());
    ExpectFolders(root, expected, tree.Path());
    // The folders' own blocks are still known, for the option to add them.
    const uint64_t nFolders = RunDu("-sB1 -l", tree.Path()).begin()->second - expected.nAlloc;
    EXPECT_EQ(root.GetTotalDirSize(), nFolders);
}

INSTANTIATE_TEST_SUITE_P(Threads, DiskBlocks, testing::Values(1, 8));

// A file that shares its blocks with another (a reflinked copy) counts at
// each name with its blocks, as du counts it; only where the temporary
// folder's file system can share blocks.
TEST(DiskBlocksShared, ReflinkedCopiesEqualDu) {
    CTempTree tree;
    WriteData(tree.Sub("original"), 1 << 20);
    const int fdFrom = ::open(tree.Sub("original").c_str(), O_RDONLY | O_CLOEXEC);
    const int fdTo = ::open(tree.Sub("copy").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fdFrom, 0);
    ASSERT_GE(fdTo, 0);
    const bool bCloned = ::ioctl(fdTo, FICLONE, fdFrom) == 0;
    const int nErr = errno;
    ::close(fdFrom);
    ::close(fdTo);
    if (!bCloned) {
        GTEST_SKIP() << "the file system of " << tree.Path()
                     << " shares no blocks between files (FICLONE: " << std::strerror(nErr)
                     << "), and none that does or compresses is mounted for tests here";
    }
    auto pCalculation =
        Calculate(tree.Path(), {.nAllocUnit = ALLOC_UNIT_BLOCKS, .bExclDirEnt = false});
    EXPECT_EQ(pCalculation->m_pRoot->GetTotalSize(true),
              RunDu("-sB1 -l", tree.Path()).begin()->second);
}

} // namespace
