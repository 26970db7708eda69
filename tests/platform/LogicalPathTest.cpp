#include "platform/LogicalPath.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

struct PathCase {
    const char* pszArgument;
    // "~" stands for the logical working folder, "@" for its parent
    const char* pszExpected;
};

// Run with the working folder reached through a link, and $PWD naming it
// so, as a shell leaves it after "cd link/sub".
class LogicalPathTest : public testing::TestWithParam<PathCase> {
protected:
    static std::string Resolve(const std::string& strCwd, const std::string& strPwd,
                               const std::string& strArgument) {
        std::optional<std::string> result = RunInChild([&]() -> std::string {
            if (::chdir(strCwd.c_str()) != 0) {
                return "chdir failed";
            }
            ::setenv("PWD", strPwd.c_str(), 1);
            return MakeLogicalAbsolutePath(strArgument);
        });
        return result.value_or("the child failed");
    }
};

TEST_P(LogicalPathTest, MadeAbsoluteByTheNamesAlone) {
    CTempTree tree;
    tree.MakeDir("real/sub");
    tree.MakeLink("link", "real");
    const std::string strLogical = tree.Sub("link/sub");
    std::string strExpected = GetParam().pszExpected;
    if (strExpected.starts_with('~')) {
        strExpected = strLogical + strExpected.substr(1);
    } else if (strExpected.starts_with('@')) {
        strExpected = tree.Sub("link") + strExpected.substr(1);
    }
    EXPECT_EQ(Resolve(tree.Sub("real/sub"), strLogical, GetParam().pszArgument), strExpected);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LogicalPathTest,
                         testing::Values(PathCase{"./tree/", "~/tree"}, PathCase{"tree", "~/tree"},
                                         PathCase{".", "~"}, PathCase{"a//b/./c/", "~/a/b/c"},
                                         // ".." goes up the path as written, not through the link.
                                         PathCase{"../other", "@/other"},
                                         PathCase{"\xff\xfe/x", "~/\xff\xfe/x"},
                                         PathCase{"/abs/dir//", "/abs/dir"}, PathCase{"/", "/"},
                                         PathCase{"//server/share/", "//server/share"},
                                         PathCase{"//server//share/./d/", "//server/share/d"},
                                         PathCase{"\\\\MYMACHINE\\\\", "\\\\MYMACHINE\\\\"},
                                         PathCase{"", ""}));

TEST(LogicalPath, DotDotAboveTheRootStaysAtTheRoot) {
    std::optional<std::string> result = RunInChild([]() -> std::string {
        if (::chdir("/tmp") != 0) {
            return "chdir failed";
        }
        ::setenv("PWD", "/tmp", 1);
        return MakeLogicalAbsolutePath("../../../..");
    });
    EXPECT_EQ(result.value_or("the child failed"), "/");
}

// A $PWD that does not name the working folder (left behind, or made up)
// is not taken: the real working folder is.
TEST(LogicalPath, StalePwdGivesWayToTheRealWorkingFolder) {
    CTempTree tree;
    tree.MakeDir("here");
    tree.MakeDir("elsewhere");
    std::optional<std::string> result = RunInChild([&]() -> std::string {
        if (::chdir(tree.Sub("here").c_str()) != 0) {
            return "chdir failed";
        }
        ::setenv("PWD", tree.Sub("elsewhere").c_str(), 1);
        const std::string strStale = MakeLogicalAbsolutePath("x");
        ::unsetenv("PWD");
        return strStale + "|" + MakeLogicalAbsolutePath("y");
    });
    char* pszReal = ::realpath(tree.Sub("here").c_str(), nullptr);
    ASSERT_NE(pszReal, nullptr);
    const std::string strReal = pszReal;
    std::free(pszReal);
    EXPECT_EQ(result.value_or("the child failed"), strReal + "/x|" + strReal + "/y");
}

struct KernelCase {
    const char* pszArgument;
    // "T" stands for the tree as given, "R" for its real path (once)
    const char* pszExpected;
};

// Absolute and relative paths are made logical the same way; a ".." goes up
// by name only where that is the folder the system reaches, so that the
// path always names the folder the system would read.
class LogicalPathKernelTest : public testing::TestWithParam<KernelCase> {};

TEST_P(LogicalPathKernelTest, NamesTheFolderTheSystemReaches) {
    CTempTree tree;
    tree.MakeDir("a");
    tree.MakeDir("c");
    tree.MakeDir("x");
    tree.MakeDir("real/sub");
    tree.MakeDir("real/x");
    tree.MakeLink("link", "real/sub");
    tree.MakeFile("file", 1);
    char* pszReal = ::realpath(tree.Path().c_str(), nullptr);
    ASSERT_NE(pszReal, nullptr);
    const std::string strReal = pszReal;
    std::free(pszReal);
    // One placeholder at most, before anything of the tree's own path.
    auto fill = [&](std::string str) {
        const size_t nAt = str.find_first_of("TR");
        if (nAt != std::string::npos) {
            str.replace(nAt, 1, str[nAt] == 'T' ? tree.Path() : strReal);
        }
        return str;
    };
    const std::string strArgument = fill(GetParam().pszArgument);
    std::optional<std::string> result = RunInChild([&]() -> std::string {
        if (::chdir(tree.Path().c_str()) != 0) {
            return "chdir failed";
        }
        ::setenv("PWD", tree.Path().c_str(), 1);
        return MakeLogicalAbsolutePath(strArgument);
    });
    EXPECT_EQ(result.value_or("the child failed"), fill(GetParam().pszExpected));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, LogicalPathKernelTest,
    testing::Values(KernelCase{"T/a/../c/.", "T/c"}, KernelCase{"a/../c/.", "T/c"},
                    KernelCase{"T/./a//", "T/a"},
                    // Through the link the system reaches real/x, not x.
                    KernelCase{"T/link/../x", "R/real/x"}, KernelCase{"link/../x", "R/real/x"},
                    KernelCase{"link/..", "R/real"}, KernelCase{"T/link/../", "R/real"},
                    KernelCase{"link/../../link/..", "R/real"},
                    // Where the system reaches nothing, neither does the path.
                    KernelCase{"T/missing/../c", "T/missing/../c"},
                    KernelCase{"missing/../c", "T/missing/../c"},
                    KernelCase{"file/..", "T/file/.."},
                    // Three or more leading separators are one.
                    KernelCase{"///T/c", "T/c"}, KernelCase{"////", "/"}, KernelCase{"//", "/"},
                    KernelCase{"///..//T/a/", "T/a"}));

struct NetworkCase {
    const char* pszPath;
    const char* pszExpected;
};

class NormaliseNetworkPathTest : public testing::TestWithParam<NetworkCase> {};

// A network path by its names: never a doubled or trailing separator, and
// never above its server.
TEST_P(NormaliseNetworkPathTest, GoesByTheNamesUnderTheServer) {
    EXPECT_EQ(MakeLogicalAbsolutePath(GetParam().pszPath), GetParam().pszExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NormaliseNetworkPathTest,
    testing::Values(NetworkCase{"//srv/share/", "//srv/share"},
                    NetworkCase{"//srv//share", "//srv/share"},
                    NetworkCase{"//srv:4445//share//d///", "//srv:4445/share/d"},
                    NetworkCase{"//srv/share/./d/../e", "//srv/share/e"},
                    NetworkCase{"//srv/share/..", "//srv"}, NetworkCase{"//srv/../..", "//srv"},
                    NetworkCase{"//srv/", "//srv"}, NetworkCase{"//srv", "//srv"},
                    NetworkCase{"//srv/\xff\n", "//srv/\xff\n"}));

struct ResolveCase {
    const char* pszBase;
    const char* pszTyped;
    const char* pszExpected;
};

class ResolveLogicalPathTest : public testing::TestWithParam<ResolveCase> {};

// Taken from a folder as a shell's cd takes it: by the names alone, never
// through a link's target, and the bytes of every name kept.
TEST_P(ResolveLogicalPathTest, GoesByTheNamesAlone) {
    EXPECT_EQ(ResolveLogicalPath(GetParam().pszBase, GetParam().pszTyped), GetParam().pszExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, ResolveLogicalPathTest,
    testing::Values(ResolveCase{"/a/link", "..", "/a"}, ResolveCase{"/a/link", "../b/", "/a/b"},
                    ResolveCase{"/a", "sub/./x//y", "/a/sub/x/y"},
                    ResolveCase{"/a", "/abs/../other", "/other"}, ResolveCase{"/", "../../..", "/"},
                    ResolveCase{"/a", ".", "/a"}, ResolveCase{"/a", "", "/a"},
                    ResolveCase{"/\xff\xfe", "new\nline", "/\xff\xfe/new\nline"},
                    ResolveCase{"/a", "/", "/"}));

struct JoinCase {
    const char* pszFolder;
    const char* pszName;
    const char* pszJoined;
};

class JoinLogicalPathTest : public testing::TestWithParam<JoinCase> {};

// A name joins its folder with one separator, and the folder is that path's
// parent again.
TEST_P(JoinLogicalPathTest, JoinsAndParentUndoesIt) {
    const std::string strJoined = JoinLogicalPath(GetParam().pszFolder, GetParam().pszName);
    EXPECT_EQ(strJoined, GetParam().pszJoined);
    EXPECT_EQ(GetLogicalParent(strJoined), GetParam().pszFolder);
}

INSTANTIATE_TEST_SUITE_P(Names, JoinLogicalPathTest,
                         testing::Values(JoinCase{"/", "a", "/a"}, JoinCase{"/a", "b", "/a/b"},
                                         JoinCase{"/a/b", "\xff\n", "/a/b/\xff\n"},
                                         JoinCase{"/a", ".hidden", "/a/.hidden"}));

TEST(LogicalPath, TheRootIsItsOwnParent) {
    EXPECT_EQ(GetLogicalParent("/"), "/");
}

} // namespace
