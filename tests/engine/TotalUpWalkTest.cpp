// The walk under the limits a user's machine has: few file descriptors,
// deep descents in any order, and folders moved or replaced by links while
// the walk has let go of them.

#include "engine/CDirInfo.h"
#include "engine/CTotalUpWalk.h"
#include "engine/Figures.h"
#include "engine/TreeTestUtil.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Every node's path and totals, one line each, in a fixed order.
std::string TreeFigures(CDirInfo& root) {
    std::vector<std::string> lines;
    std::vector<CDirInfo*> pending{&root};
    while (!pending.empty()) {
        CDirInfo* pNode = pending.back();
        pending.pop_back();
        lines.push_back(pNode->GetPath() + (pNode->IsSelf() ? "/." : "") + " " +
                        FiguresOf(*pNode).ToText());
        for (int i = 0; i < pNode->GetChildCount(); ++i) {
            pending.push_back(pNode->GetChild(i));
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string str;
    for (const std::string& strLine : lines) {
        str += strLine + "\n";
    }
    return str;
}

// Makes nDepth levels below strRel, each with a file of nSize bytes and,
// when bTeeth, a leaf folder holding one more: a chain, or a comb. Built
// relative to each level, so that depth is no limit.
void MakeComb(const CTempTree& tree, const std::string& strRel, int nDepth, bool bTeeth,
              uint64_t nSize) {
    tree.MakeDir(strRel);
    int fd = ::open(tree.Sub(strRel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto makeFile = [nSize](int fdDir, const char* pszName) {
        const int fdFile = ::openat(fdDir, pszName, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fdFile, 0);
        ASSERT_EQ(::ftruncate(fdFile, static_cast<off_t>(nSize)), 0);
        ::close(fdFile);
    };
    for (int i = 0; i < nDepth; ++i) {
        ASSERT_EQ(::mkdirat(fd, "n", 0755), 0);
        makeFile(fd, "f");
        if (bTeeth) {
            ASSERT_EQ(::mkdirat(fd, "t", 0755), 0);
            const int fdTooth = ::openat(fd, "t", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            makeFile(fdTooth, "f");
            ::close(fdTooth);
        }
        const int fdNext = ::openat(fd, "n", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = fdNext;
        ASSERT_GE(fd, 0);
    }
    ::close(fd);
}

// The names of a folder in the order the file system lists them, which is
// the order the walk visits them.
std::vector<std::string> ListingOrder(const std::string& strPath) {
    std::vector<std::string> names;
    DIR* pDir = ::opendir(strPath.c_str());
    while (const struct dirent* pEntry = pDir != nullptr ? ::readdir(pDir) : nullptr) {
        if (pEntry->d_name[0] != '.') {
            names.push_back(pEntry->d_name);
        }
    }
    if (pDir != nullptr) {
        ::closedir(pDir);
    }
    return names;
}

// A total-up in a child process whose descriptor limit is nLimit; the
// figures of the whole tree, or why there are none.
std::string FiguresUnderLimit(const std::string& strPath, rlim_t nLimit) {
    std::optional<std::string> result = RunInChild([&]() -> std::string {
        const struct rlimit limit = {nLimit, nLimit};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return "setrlimit failed";
        }
        auto pRoot = TotalledTree(strPath, true, false, 512);
        return TreeFigures(*pRoot);
    });
    return result.value_or("the child failed");
}

class TotalUpWalkLimits : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pTree = new CTempTree;
        // Deep descents that visit their siblings before and after them in
        // every order the listing gives: two sibling chains, two combs, and
        // bushy folders at the top.
        MakeComb(*s_pTree, "chains/one", 300, false, 1);
        MakeComb(*s_pTree, "chains/two", 300, false, 2);
        MakeComb(*s_pTree, "comb", 400, true, 3);
        MakeComb(*s_pTree, "top/comb", 150, true, 4);
        for (int i = 0; i < 30; ++i) {
            s_pTree->MakeFile("top/wide" + std::to_string(i) + "/f", 5);
        }
        s_strUnlimited = TreeFigures(*TotalledTree(s_pTree->Path(), true, false, 512));
    }
    static void TearDownTestSuite() {
        delete s_pTree;
        s_pTree = nullptr;
    }

    static CTempTree* s_pTree;
    static std::string s_strUnlimited;
};

CTempTree* TotalUpWalkLimits::s_pTree = nullptr;
std::string TotalUpWalkLimits::s_strUnlimited;

TEST_F(TotalUpWalkLimits, UnlimitedFiguresAreExact) {
    auto pRoot = TotalledTree(s_pTree->Path(), true, false, 512);
    // 300 + 300 chain files, 400 + 150 comb levels with two files each, 30
    // wide folders.
    EXPECT_EQ(pRoot->GetTotalFiles(), 300u + 300u + 800u + 300u + 30u);
    EXPECT_EQ(pRoot->GetTotalSize(false), 300u * 1 + 300u * 2 + 800u * 3 + 300u * 4 + 30u * 5);
}

TEST_F(TotalUpWalkLimits, FiguresAreExactUnderEveryDescriptorLimit) {
    for (rlim_t nLimit : {16, 17, 20, 24, 32, 48, 64, 100, 300, 1024}) {
        EXPECT_EQ(FiguresUnderLimit(s_pTree->Path(), nLimit), s_strUnlimited)
            << "RLIMIT_NOFILE " << nLimit;
    }
}

// Descriptors that other parts of the program take after the walk has
// counted what it may use: the walk gives up its own and goes on.
TEST_F(TotalUpWalkLimits, FiguresAreExactWhenOthersTakeTheDescriptorsMidWalk) {
    std::optional<std::string> result = RunInChild([&]() -> std::string {
        const struct rlimit limit = {64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return "setrlimit failed";
        }
        std::vector<int> taken;
        CTotalUpWalk::SetReopenHook([&taken](const std::string&) {
            if (!taken.empty()) {
                return;
            }
            // Leave two descriptors free.
            for (int fd; (fd = ::open("/", O_PATH | O_CLOEXEC)) >= 0;) {
                taken.push_back(fd);
            }
            for (int i = 0; i < 2 && !taken.empty(); ++i) {
                ::close(taken.back());
                taken.pop_back();
            }
        });
        auto pRoot = TotalledTree(s_pTree->Path(), true, false, 512);
        CTotalUpWalk::SetReopenHook(nullptr);
        const bool bTaken = !taken.empty();
        for (int fd : taken) {
            ::close(fd);
        }
        return bTaken ? TreeFigures(*pRoot) : "the hook never ran";
    });
    EXPECT_EQ(result.value_or("the child failed"), s_strUnlimited);
}

// The fault this guards against: a folder given up because the walk ran
// out of descriptors counted as empty, quietly.
TEST(TotalUpWalk, TwoLongSiblingChainsUnderTheUsualLimit) {
    CTempTree tree;
    MakeComb(tree, "a", 1500, false, 1);
    MakeComb(tree, "b", 1500, false, 1);
    auto pRoot = TotalledTree(tree.Path(), true, false, 512);
    EXPECT_EQ(pRoot->GetTotalFiles(), 3000u);
    EXPECT_EQ(FiguresUnderLimit(tree.Path(), 1024), TreeFigures(*pRoot));
}

// The folder the walk must reach again is swapped for a link to the tree's
// own root (and the child it came back from is moved away, so that ".." no
// longer leads to it) at the moment it is reached again: the link is never
// followed, and what no longer is the folder listed counts as gone.
TEST(TotalUpWalk, FolderSwappedForALinkAtTheReopenIsNotFollowed) {
    CTempTree tree;
    MakeComb(tree, "p/c", 100, false, 1); // deeper than the descriptors held
    tree.MakeFile("p/d/f", 7);
    tree.MakeFile("p/own", 11);
    tree.MakeFile("other/f", 13);
    const std::vector<std::string> order = ListingOrder(tree.Sub("p"));
    const bool bDAfterC =
        std::find(order.begin(), order.end(), "d") > std::find(order.begin(), order.end(), "c");
    const std::string strP = tree.Sub("p");
    bool bSwapped = false;
    CTotalUpWalk::SetReopenHook([&](const std::string& strPath) {
        if (strPath != strP || bSwapped) {
            return;
        }
        bSwapped = true;
        ASSERT_EQ(::rename(tree.Sub("p/c").c_str(), tree.Sub("c-moved").c_str()), 0);
        ASSERT_EQ(::rename(strP.c_str(), tree.Sub("p-real").c_str()), 0);
        ASSERT_EQ(::symlink(tree.Path().c_str(), strP.c_str()), 0);
    });
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    CTotalUpWalk::SetReopenHook(nullptr);
    ASSERT_TRUE(bSwapped);
    CDirInfo* pP = ChildNamed(*pRoot, "p");
    ASSERT_NE(pP, nullptr);
    CDirInfo* pD = ChildNamed(*pP, "d");
    ASSERT_NE(pD, nullptr);
    // The chain was counted before it moved; d, when it came after it, is
    // gone with the folder.
    const uint64_t nD = bDAfterC ? 0 : 7;
    EXPECT_EQ(pD->GetTotalSize(false), nD);
    EXPECT_EQ(pP->GetTotalSize(false), 11u + 100u + nD);
    EXPECT_EQ(pRoot->GetTotalSize(false), 11u + 100u + nD + 13u);
    EXPECT_EQ(pRoot->GetTotalFiles(), 1u + 100u + (bDAfterC ? 0u : 1u) + 1u);
    ::unlink(strP.c_str());
}

// Swapped the same way, but the child's ".." still leads to the folder,
// now under another name: the walk goes on in the folder it listed.
TEST(TotalUpWalk, FolderRenamedAtTheReopenIsFollowedToItsNewName) {
    CTempTree tree;
    MakeComb(tree, "p/c", 100, false, 1);
    tree.MakeFile("p/d/f", 7);
    tree.MakeFile("p/e/f", 5);
    const std::string strP = tree.Sub("p");
    bool bSwapped = false;
    CTotalUpWalk::SetReopenHook([&](const std::string& strPath) {
        if (strPath == strP && !bSwapped) {
            bSwapped = true;
            ASSERT_EQ(::rename(strP.c_str(), tree.Sub("p-real").c_str()), 0);
            ASSERT_EQ(::symlink("/proc", strP.c_str()), 0);
        }
    });
    auto pRoot = TotalledTree(tree.Path(), false, true, 0);
    CTotalUpWalk::SetReopenHook(nullptr);
    ASSERT_TRUE(bSwapped);
    EXPECT_EQ(pRoot->GetTotalSize(false), 100u + 7u + 5u);
    EXPECT_EQ(pRoot->GetTotalFiles(), 102u);
    EXPECT_EQ(pRoot->GetTotalFolders(), 104u);
    ::unlink(strP.c_str());
}

// The start folder renamed while the walk is deep below it: nothing of it
// is lost, since every folder is reached from the start folder's own
// descriptor.
TEST(TotalUpWalk, StartFolderRenamedDuringTheWalkLosesNothing) {
    CTempTree tree;
    tree.MakeDir("start");
    MakeComb(tree, "start/deep", 100, true, 1);
    for (int i = 0; i < 5; ++i) {
        tree.MakeFile("start/side" + std::to_string(i) + "/f", 3);
    }
    const std::string strStart = tree.Sub("start");
    const std::string strExpected = TreeFigures(*TotalledTree(strStart, true, true, 0));
    bool bRenamed = false;
    CTotalUpWalk::SetReopenHook([&](const std::string&) {
        if (!bRenamed) {
            bRenamed = true;
            ASSERT_EQ(::rename(strStart.c_str(), tree.Sub("moved").c_str()), 0);
        }
    });
    auto pRoot = TotalledTree(strStart, true, true, 0);
    CTotalUpWalk::SetReopenHook(nullptr);
    ASSERT_TRUE(bRenamed);
    EXPECT_EQ(TreeFigures(*pRoot), strExpected);
    EXPECT_EQ(pRoot->GetTotalFiles(), 200u + 5u);
}

} // namespace
