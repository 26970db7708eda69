// The install manifest: which listed paths the uninstaller removes (plain
// names in the folder; links into the folder; files that still have their
// recorded content) and which it leaves alone.

#include "app/InstallManifest.h"
#include "support/CTempTree.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// SHA-256 of the three bytes "abc" and of nothing.
constexpr char kAbcHash[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr char kEmptyHash[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

void WriteText(const std::string& strPath, const std::string& strText) {
    std::ofstream(strPath, std::ios::binary) << strText;
}

TEST(InstallManifestTest, ListsWhatStillBelongsToTheInstallation) {
    CTempTree tree;
    const std::string strFolder = tree.Sub("p r'e$fix/lib/tormaven");
    tree.MakeDir("p r'e$fix/lib/tormaven");
    tree.MakeFile("p r'e$fix/lib/tormaven/tormaven", 10);
    tree.MakeFile("p r'e$fix/lib/tormaven/tormaven-scan", 10);
    tree.MakeDir("p r'e$fix/bin");
    tree.MakeDir("p r'e$fix/share/apps");
    tree.MakeDir("elsewhere");
    tree.MakeFile("elsewhere/tormaven", 10);
    // Links: ours (relative and absolute), one to a program elsewhere, one
    // into a folder of ours that is not the program's, a dangling one.
    tree.MakeLink("p r'e$fix/bin/tormaven", "../lib/tormaven/tormaven");
    tree.MakeLink("p r'e$fix/bin/tormaven-scan", strFolder + "/tormaven-scan");
    tree.MakeLink("p r'e$fix/bin/other", tree.Sub("elsewhere/tormaven"));
    tree.MakeLink("p r'e$fix/bin/up", "../lib");
    tree.MakeLink("p r'e$fix/bin/dangling", "../lib/tormaven/gone");
    // Files: unchanged, changed, replaced by a link to an unchanged copy,
    // missing, empty.
    WriteText(tree.Sub("p r'e$fix/share/apps/ours.desktop"), "abc");
    WriteText(tree.Sub("p r'e$fix/share/apps/changed.desktop"), "abd");
    WriteText(tree.Sub("elsewhere/copy"), "abc");
    tree.MakeLink("p r'e$fix/share/apps/linked.desktop", tree.Sub("elsewhere/copy"));
    WriteText(tree.Sub("p r'e$fix/share/apps/empty.png"), "");
    const std::string strManifest = strFolder + "/tormaven.manifest";
    WriteText(
        strManifest,
        std::string("# comment\n\n") + "tormaven\t" + kAbcHash + "\n" + "tormaven-scan\tlink\n" +
            "tormaven.hlp\t" + kAbcHash + "\n" + "../../bin/tormaven\tlink\n" +
            "../../bin/tormaven-scan\tlink\n" + "../../bin/other\tlink\n" + "../../bin/up\tlink\n" +
            "../../bin/dangling\tlink\n" + "../../share/apps/ours.desktop\t" + kAbcHash + "\n" +
            "../../share/apps/changed.desktop\t" + kAbcHash + "\n" +
            "../../share/apps/linked.desktop\t" + kAbcHash + "\n" +
            "../../share/apps/missing.png\t" + kAbcHash + "\n" + "../../share/apps/empty.png\t" +
            kEmptyHash + "\n" + "../../share/apps/ours.desktop\tlink\n" +
            tree.Sub("elsewhere/copy") + "\t" + kAbcHash + "\n" + "no tab here\n" + "..\t" +
            kAbcHash + "\n" + "\t" + kAbcHash + "\n" + "../../share/apps/ours.desktop\n");
    // Plain names are the program's own, whatever their content or kind;
    // the plain name listed as a link is a file, not a link, and stays.
    const std::vector<std::string> expected{
        strFolder + "/tormaven",
        strFolder + "/tormaven.hlp",
        strFolder + "/../../bin/tormaven",
        strFolder + "/../../bin/tormaven-scan",
        strFolder + "/../../share/apps/ours.desktop",
        strFolder + "/../../share/apps/empty.png",
    };
    EXPECT_EQ(ReadInstallManifest(strFolder, strManifest), expected);
}

TEST(InstallManifestTest, NoManifestListsNothing) {
    CTempTree tree;
    tree.MakeDir("lib");
    EXPECT_TRUE(ReadInstallManifest(tree.Sub("lib"), tree.Sub("lib/tormaven.manifest")).empty());
    EXPECT_EQ(GetInstallManifestName("tormaven"), "tormaven.manifest");
}

} // namespace
