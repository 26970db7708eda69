#include "app/PackageOwner.h"
#include "app/Uninstaller.h"
#include "platform/Win32Types.h"
#include "platform/ui/MessageBox.h"
#include "support/CTempTree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// A stand-in for dpkg-query that answers --search as it does: the owner,
// diversions, a pattern's other matches, or status 1 and a message.
std::string MakeQueryTool(const CTempTree& tree) {
    const std::string strTool = tree.Sub("dpkg-query");
    std::ofstream(strTool, std::ios::binary) << R"(#!/bin/sh
[ "$1" = --search ] && [ "$2" = -- ] || exit 2
case "$3" in
/usr/lib/tormaven/tormaven) echo "tormaven:amd64: /usr/lib/tormaven/tormaven" ;;
/usr/bin/x) printf 'diversion by a from: /usr/bin/x\ndiversion by a to: /usr/bin/x.real\nb, c: /usr/bin/x\n' ;;
/opt/pat*) echo "d: /opt/pattern-match" ;;
/broken) echo "e: /broken"; exit 1 ;;
*) echo "dpkg-query: no path found matching pattern $3" >&2; exit 1 ;;
esac
)";
    ::chmod(strTool.c_str(), 0755);
    return strTool;
}

// The owner is the package the tool names for the very path, its
// architecture cut off, the first of several; diversions, another path a
// pattern matched, a failing or missing tool own nothing.
TEST(PackageOwner, ThePackageTheToolNames) {
    CTempTree tree;
    const std::string strTool = MakeQueryTool(tree);
    const struct {
        const char* pszPath;
        const char* pszPackage;
    } cases[] = {
        {"/usr/lib/tormaven/tormaven", "tormaven"},
        {"/usr/bin/x", "b"},
        {"/opt/pat*", ""},
        {"/broken", ""},
        {"/home/user/.local/lib/tormaven/tormaven", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindOwningPackage(c.pszPath, strTool), c.pszPackage) << c.pszPath;
    }
    EXPECT_EQ(FindOwningPackage("/usr/lib/tormaven/tormaven", tree.Sub("missing")), "");
}

// A program that no package owns (this test, built in the tree) is
// uninstalled as ever: no message, the uninstall goes on.
TEST(PackageOwner, AProgramOfNoPackageIsUninstalledAsEver) {
    int nBoxes = 0;
    SetMessageBoxHook([&](const std::string&, const std::string&, unsigned) {
        ++nBoxes;
        return IDOK;
    });
    EXPECT_FALSE(LeaveToPackageManager());
    EXPECT_EQ(nBoxes, 0);
    SetMessageBoxHook(nullptr);
}

} // namespace
