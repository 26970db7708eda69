#include "engine/CDirInfo.h"
#include "engine/CNetDirInfo.h"
#include "engine/CRecordingPoster.h"
#include "engine/CShareDirInfo.h"
#include "engine/CTotalUpThread.h"
#include "engine/FileQueries.h"
#include "engine/TotalUpMessages.h"
#include "network/NetworkLayer.h"
#include "support/CSmbNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every figure of a node and, in their order, of its children, down the
// whole tree.
struct CFigures {
    std::string strName;
    uint64_t nSize = 0;
    uint64_t nAlloc = 0;
    uint64_t nDirSize = 0;
    uint32_t nFiles = 0;
    uint32_t nFolders = 0;
    std::vector<CFigures> children;

    // The default compares the child vectors too, so it goes down recursively: a different figure
    // at any depth, or the same children in another order, makes two trees unequal.
    bool operator==(const CFigures&) const = default;
};

// Takes values only, so the result keeps its order when the node is sorted again. It does not scan
// or total anything; the node must have been through TotalUp before.
CFigures FiguresOf(CDirInfo& node, bool bTop = true) {
    CFigures figures;
    // The roots are named by their paths, which differ.
    figures.strName = bTop ? std::string() : node.GetName();
    figures.nSize = node.GetTotalSize(false);
    figures.nAlloc = node.GetTotalSize(true);
    figures.nDirSize = node.GetTotalDirSize();
    figures.nFiles = node.GetTotalFiles();
    figures.nFolders = node.GetTotalFolders();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        figures.children.push_back(FiguresOf(*node.GetChild(i), false));
    }
    return figures;
}

// Prints one line per node, indented by two blanks per level, so a grandchild of the root starts
// after four blanks.
std::string Describe(const CFigures& figures, int nDepth = 0) {
    std::string str =
        std::string(nDepth * 2, ' ') + "'" + figures.strName +
        "' size=" + std::to_string(figures.nSize) + " alloc=" + std::to_string(figures.nAlloc) +
        " dir=" + std::to_string(figures.nDirSize) + " files=" + std::to_string(figures.nFiles) +
        " folders=" + std::to_string(figures.nFolders) + "\n";
    for (const CFigures& child : figures.children) {
        str += Describe(child, nDepth + 1);
    }
    return str;
}

class NetworkShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CSmbNamespace::IsActive()) {
            GTEST_SKIP() << "runs only inside the private network of smb-namespace.sh";
        }
        InstallNetworkLayer();
    }
};

// A share calculated through the network equals the calculation of the
// same folder on the server side: sizes, allocated sizes, entry space,
// counts and the order of each sort, for the share's own unit (which the
// share's statvfs reports) and for fixed units.
TEST_F(NetworkShareTest, ShareFiguresEqualTheLocalCalculationOfItsFolder) {
    struct CCase {
        const char* pszShare;
        const char* pszDir; // below the share; empty for the share itself
        uint32_t nUnit;
        uint32_t nLocalUnit; // the unit the share's unit stands for
    };
    // The two shares report different units, 4096 and 2048, so a fixed unit in place of the
    // share's own would fail one of the cluster cases. The sub-folders have names with a percent
    // sign, a blank, a hash and non-ASCII characters, which cannot stand in a URL as they are.
    const CCase cases[] = {
        {"data", "", ALLOC_UNIT_CLUSTER, 4096},
        {"docs", "", ALLOC_UNIT_CLUSTER, 2048},
        {"data", "", 512, 512},
        {"data", "", 0, 0},
        {"data", "/100% #1", 1024, 1024},
        {"data", "/日本語", ALLOC_UNIT_CLUSTER, 4096},
    };
    for (const CCase& c : cases) {
        // pszDir brings its own leading slash, so an empty one leaves the path of the share
        // itself.
        const std::string strShare = CSmbNamespace::SharePath(c.pszShare) + c.pszDir;
        SCOPED_TRACE(strShare + " unit " + std::to_string(c.nUnit));
        CShareDirInfo share(nullptr, strShare, false, false, c.nUnit);
        ASSERT_TRUE(share.TotalUp(0));
        // Checked after TotalUp: for "docs" the constant ALLOC_UNIT_CLUSTER has by then given way
        // to 2048, while a fixed unit such as 512 stays as it was passed.
        EXPECT_EQ(share.GetAllocUnit(), c.nLocalUnit);
        // Gets the unit as a number and not as ALLOC_UNIT_CLUSTER, so the comparison does not
        // depend on the cluster size of the disk that holds the folder.
        CDirInfo local(nullptr, CSmbNamespace::ShareFolder(c.pszShare) + c.pszDir, false, false,
                       c.nLocalUnit);
        ASSERT_TRUE(local.TotalUp(0));
        // Two empty trees would compare equal and prove nothing.
        ASSERT_GT(local.GetTotalFiles(), 0u);
        // Both trees are sorted again for each order, and the copies are taken after the sort, so
        // the order of the children is part of the comparison.
        for (SortOrder nOrder : {SortOrder(3), SortOrder(9), SortOrder(6), SortOrder(1)}) {
            ASSERT_TRUE(share.Sort(nOrder));
            ASSERT_TRUE(local.Sort(nOrder));
            const CFigures shareFigures = FiguresOf(share);
            const CFigures localFigures = FiguresOf(local);
            EXPECT_EQ(shareFigures, localFigures)
                << "order " << static_cast<int>(nOrder) << "\nshare:\n"
                << Describe(shareFigures) << "local:\n"
                << Describe(localFigures);
        }
    }
}

TEST_F(NetworkShareTest, ShareVolumeFiguresComeFromTheServer) {
    const std::string strData = CSmbNamespace::SharePath("data");
    EXPECT_EQ(GetClusterSize(strData), 4096u);
    EXPECT_EQ(GetClusterSize(strData + "/sub one"), 4096u);
    EXPECT_EQ(GetClusterSize(CSmbNamespace::SharePath("docs")), 2048u);
    EXPECT_FALSE(IsCompressedVolume(strData));
    const uint64_t nTotal = GetDiskTotalBytes(strData);
    const uint64_t nFree = GetDiskFreeBytes(strData);
    // The failure value has to be ruled out first, or the comparisons below could take it for a
    // size.
    ASSERT_NE(nTotal, DISK_BYTES_FAILED);
    ASSERT_NE(nFree, DISK_BYTES_FAILED);
    EXPECT_GT(nTotal, 0u);
    EXPECT_LE(nFree, nTotal);
    // No share, no figures.
    EXPECT_EQ(GetClusterSize(CSmbNamespace::SharePath("nosuchshare")), 0u);
    // Failure is told in two ways: the cluster size is 0, the byte counts are DISK_BYTES_FAILED. A
    // server without a share has no volume to ask.
    EXPECT_EQ(GetDiskTotalBytes("//" + CSmbNamespace::Server()), DISK_BYTES_FAILED);
}

// The calculation thread takes a share as its start: built without a
// network call, and a share that cannot be read gives zero figures.
TEST_F(NetworkShareTest, CalculationStartsFromAShareAndFromAMissingOne) {
    struct CCase {
        std::string strPath;
        bool bReadable;
    };
    const CCase cases[] = {
        {CSmbNamespace::SharePath("data"), true},
        {CSmbNamespace::SharePath("nosuchshare"), false},
        {"//NOSUCHSERVER/share", false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.strPath);
        // Declared before the calculation and so destroyed after it, also when an ASSERT leaves
        // the loop early.
        CRecordingPoster poster;
        CTotalUpThread calculation(GetCurrentThreadId(), c.strPath, false, false,
                                   ALLOC_UNIT_CLUSTER);
        ASSERT_TRUE(calculation.CreateThread());
        ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
        calculation.StopAndWait();
        // A start that cannot be read still ends as done, not as stopped; the failure shows only
        // in the count of unread folders, which is 1 for the start itself.
        EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_DONE);
        CDirInfo& root = *calculation.m_pRoot;
        EXPECT_EQ(root.GetPath(), c.strPath);
        if (c.bReadable) {
            // 4096 is the unit that "data" reports, so the allocated sizes can be compared
            // although the calculation was started with ALLOC_UNIT_CLUSTER.
            CDirInfo local(nullptr, CSmbNamespace::ShareFolder("data"), false, false, 4096);
            ASSERT_TRUE(local.TotalUp(0));
            EXPECT_EQ(root.GetTotalSize(true), local.GetTotalSize(true));
            EXPECT_EQ(root.GetTotalFiles(), local.GetTotalFiles());
            EXPECT_EQ(calculation.GetUnreadFolders(), 0u);
        } else {
            EXPECT_EQ(root.GetTotalSize(false), 0u);
            EXPECT_EQ(root.GetChildCount(), 0);
            EXPECT_EQ(calculation.GetUnreadFolders(), 1u);
        }
    }
}

// The sum over every share found below "Network Computers" is the whole
// tree's total, and the server's shares have their local figures.
TEST_F(NetworkShareTest, NetworkComputersTotalsTheWholeNetwork) {
    CRecordingPoster poster;
    // The local calculations below use the same unit of 512; with different units the allocated
    // sizes could not be compared.
    CTotalUpThread calculation(GetCurrentThreadId(), NETWORK_PATH, false, false, 512);
    ASSERT_TRUE(calculation.CreateThread());
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    calculation.StopAndWait();
    CDirInfo& root = *calculation.m_pRoot;
    uint64_t nShareSum = 0;
    uint32_t nFileSum = 0;
    // A stack of nodes still to visit replaces recursion; the order of the visits does not matter
    // for a sum.
    std::vector<CDirInfo*> pending{&root};
    std::vector<std::string> sharesSeen;
    while (!pending.empty()) {
        CDirInfo* pNode = pending.back();
        pending.pop_back();
        // The first folder met on the way down is a share. Its totals already include everything
        // below it, so going further down would count its files twice. Nodes that are no folders
        // only lead on to their children.
        if (pNode->IsFolder()) {
            nShareSum += pNode->GetTotalSize(true);
            nFileSum += pNode->GetTotalFiles();
            sharesSeen.push_back(pNode->GetPath());
            continue;
        }
        for (int i = 0; i < pNode->GetChildCount(); ++i) {
            pending.push_back(pNode->GetChild(i));
        }
    }
    EXPECT_EQ(root.GetTotalSize(true), nShareSum);
    EXPECT_EQ(root.GetTotalFiles(), nFileSum);
    uint64_t nLocal = 0;
    // "secret" is left out because it needs a login, which this test does not give.
    for (const char* pszShare : {"data", "docs"}) {
        const std::string strPath = CSmbNamespace::SharePath(pszShare);
        EXPECT_NE(std::find(sharesSeen.begin(), sharesSeen.end(), strPath), sharesSeen.end())
            << strPath;
        CDirInfo local(nullptr, CSmbNamespace::ShareFolder(pszShare), false, false, 512);
        ASSERT_TRUE(local.TotalUp(0));
        nLocal += local.GetTotalSize(true);
    }
    // Only a lower bound, as the tree may hold shares beyond these two; the check after it keeps
    // the comparison from passing with 0 on the local side.
    EXPECT_GE(root.GetTotalSize(true), nLocal);
    EXPECT_GT(nLocal, 0u);
}

// The tree of links that lead back up (a/loop -> .., a/self -> ., a/b/up ->
// ../..), which the servers follow: each link's folder repeats a folder
// above it, so it is listed with zero figures, not entered, and counted as
// unread; the rest of the share has its figures. Over SMB3 the file ids
// tell the repeats; over SMB1 (without and with the UNIX extensions) the
// library makes its ids up from the paths, and the listings tell them.
TEST_F(NetworkShareTest, FoldersThatLinksLeadBackToAreNotEnteredAgain) {
    struct CNode {
        uint64_t nSize;
        uint32_t nFiles;
        uint32_t nFolders;
        int nChildren;
    };
    const std::map<std::string, CNode> expected = {
        {"", {43210, 4, 6, 2}},    {"/a", {3200, 2, 4, 3}},   {"/a/b", {3000, 1, 1, 1}},
        {"/a/b/up", {0, 0, 0, 0}}, {"/a/loop", {0, 0, 0, 0}}, {"/a/self", {0, 0, 0, 0}},
        {"/c", {40000, 1, 0, 0}},
    };
    for (const std::string& strShare :
         {CSmbNamespace::SharePath("loops$"), "//" + CSmbNamespace::Nt1Address() + "/loops",
          "//" + CSmbNamespace::UnixAddress() + "/loops"}) {
        SCOPED_TRACE(strShare);
        CRecordingPoster poster;
        CTotalUpThread calculation(GetCurrentThreadId(), strShare, false, true, 0);
        ASSERT_TRUE(calculation.CreateThread());
        const bool bEnded = poster.WaitFor(WM_TOTALUP_FINISHED, std::chrono::seconds(30));
        calculation.StopAndWait();
        if (!bEnded) {
            ADD_FAILURE() << "the calculation went round the links for 30 s";
            continue;
        }
        EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_DONE);
        EXPECT_EQ(calculation.GetUnreadFolders(), 3u);
        std::map<std::string, CNode> found;
        std::vector<CDirInfo*> pending{calculation.m_pRoot};
        while (!pending.empty()) {
            CDirInfo* pNode = pending.back();
            pending.pop_back();
            found[pNode->GetPath().substr(strShare.size())] = {
                pNode->GetTotalSize(false), pNode->GetTotalFiles(), pNode->GetTotalFolders(),
                pNode->GetChildCount()};
            for (int i = 0; i < pNode->GetChildCount(); ++i) {
                pending.push_back(pNode->GetChild(i));
            }
        }
        ASSERT_EQ(found.size(), expected.size());
        for (const auto& [strPath, node] : expected) {
            SCOPED_TRACE(strPath);
            ASSERT_TRUE(found.contains(strPath));
            EXPECT_EQ(found[strPath].nSize, node.nSize);
            EXPECT_EQ(found[strPath].nFiles, node.nFiles);
            EXPECT_EQ(found[strPath].nFolders, node.nFolders);
            EXPECT_EQ(found[strPath].nChildren, node.nChildren);
        }
    }
}

} // namespace
