#include "app/PackageOwner.h"
#include "app/Uninstaller.h"
#include "platform/Win32Types.h"
#include "platform/ui/MessageBox.h"
#include "support/CTempTree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

void WriteList(const CTempTree& tree, const std::string& strName, const std::string& strLines) {
    std::ofstream(tree.Sub(strName), std::ios::binary) << strLines;
}

// The owner is the package whose file list names the very path; its
// architecture is cut off; other files of the folder, folders of the
// path and paths that only begin with it own nothing.
TEST(PackageOwner, TheListThatNamesThePath) {
    CTempTree info;
    WriteList(info, "base-files.list", "/.\n/usr\n/usr/lib\n");
    WriteList(info, "tormaven:amd64.list",
              "/.\n/usr\n/usr/lib/tormaven\n/usr/lib/tormaven/tormaven\n/usr/bin/tormaven\n");
    WriteList(info, "other.list", "/usr/lib/tormaven/tormaven-old\n");
    WriteList(info, "tormaven.md5sums", "0123  opt/x/tormaven\n");
    WriteList(info, "decoy.conffiles", "/opt/x/tormaven\n");
    const struct {
        const char* pszPath;
        const char* pszPackage;
    } cases[] = {
        {"/usr/lib/tormaven/tormaven", "tormaven"},
        {"/usr/bin/tormaven", "tormaven"},
        {"/usr/lib/tormaven/tormaven-old", "other"},
        {"/usr/lib/tormaven/tormaven-scan", ""},
        {"/usr/lib/tormaven/torma", ""},
        {"/opt/x/tormaven", ""},
        {"/home/user/.local/lib/tormaven/tormaven", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindOwningPackage(c.pszPath, info.Path()), c.pszPackage) << c.pszPath;
    }
    EXPECT_EQ(FindOwningPackage("/usr/lib/tormaven/tormaven", info.Sub("missing")), "");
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
