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

} // namespace
