/*
 * Pins how the argument list is read for the start folder, the number of /DelReg= and the
 * /Uninstall switch, with tables of argument lists and expected results.
 */
#include "app/StartArguments.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// The folder argument is taken byte for byte, also when its name is not
// UTF-8, and made absolute against the working folder as the shell shows
// it; the switches are no folder.
TEST(StartArguments, FolderArgumentIsTakenByteForByteAndMadeAbsolute) {
    CTempTree tree;
    const std::string strOdd = "odd\xff\xfe";
    tree.MakeDir(strOdd);
    // chdir and PWD affect the whole process, so the calls run in a child, which sends their
    // results back as one string joined by bars.
    std::optional<std::string> result = RunInChild([&]() -> std::string {
        if (::chdir(tree.Path().c_str()) != 0) {
            return "chdir failed";
        }
        ::setenv("PWD", tree.Path().c_str(), 1);
        return GetStartFolderArgument({"tormaven", "./" + strOdd + "/"}) + "|" +
               GetStartFolderArgument({"tormaven", tree.Path() + "/"}) + "|" +
               GetStartFolderArgument({"tormaven"}) + "|" +
               GetStartFolderArgument({"tormaven", "/DelReg=1"}) + "|" +
               GetStartFolderArgument({"tormaven", "/Uninstall"});
    });
    // The last three calls give empty strings, which leaves three bars at the end.
    EXPECT_EQ(result.value_or("the child failed"),
              tree.Path() + "/" + strOdd + "|" + tree.Path() + "|||");
}

// Leading blanks and a sign are accepted and reading stops at the first other character, so " -7x"
// gives -7; without digits or without the switch the result is 0.
TEST(StartArguments, DelRegSwitchReadsItsNumber) {
    const struct {
        Args args;
        int nExpected;
    } cases[] = {
        {{"tormaven"}, 0},
        {{"tormaven", "/DelReg=1"}, 1},
        {{"tormaven", "/DelReg= -7x"}, -7},
        {{"tormaven", "/folder", "/DelReg=42"}, 42},
        {{"tormaven", "/DelReg="}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDelRegArgument(c.args), c.nExpected) << c.args.back();
    }
}

} // namespace

namespace {

// The text also counts inside a longer argument and in the program's own path, so
// /opt/x/Uninstall/tormaven alone gives true.
TEST(StartArguments, UninstallSwitchStandsAnywhereWithItsCase) {
    const struct {
        Args args;
        bool bUninstall;
    } cases[] = {
        {{"tormaven", "/Uninstall"}, true},
        {{"tormaven", "/DelReg=1", "/Uninstall"}, true},
        {{"tormaven", "a folder/Uninstall now"}, true},
        {{"/opt/x/Uninstall/tormaven"}, true},
        {{"tormaven", "/uninstall"}, false},
        {{"tormaven", "/UNINSTALL"}, false},
        {{"tormaven", "/Uninstal"}, false},
        {{"tormaven"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasUninstallArgument(c.args), c.bUninstall) << c.args.back();
    }
}

} // namespace
