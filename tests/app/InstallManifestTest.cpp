// The install manifest: which listed paths the uninstaller removes (files
// in the program's folder; links into the folder; files that still have
// their recorded content; the folders the installation made) and which it
// leaves alone (anything outside the prefix).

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
    const std::string strPrefix = tree.Sub("p r'e$fix");
    const std::string strFolder = strPrefix + "/lib/tormaven";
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
    WriteText(strManifest,
              std::string("# comment\n\n") + "lib/tormaven/tormaven\t" + kAbcHash + "\n" +
                  "lib/tormaven/tormaven-scan\tlink\n" + "lib/tormaven/tormaven.hlp\t" + kAbcHash +
                  "\n" + "bin/tormaven\tlink\n" + "bin/tormaven-scan\tlink\n" +
                  "bin/other\tlink\n" + "bin/up\tlink\n" + "bin/dangling\tlink\n" +
                  "share/apps/ours.desktop\t" + kAbcHash + "\n" + "share/apps/changed.desktop\t" +
                  kAbcHash + "\n" + "share/apps/linked.desktop\t" + kAbcHash + "\n" +
                  "share/apps/missing.png\t" + kAbcHash + "\n" + "share/apps/empty.png\t" +
                  kEmptyHash + "\n" + "share/apps/ours.desktop\tlink\n" + "share/apps\tfolder\n" +
                  "no tab here\n" + "\t" + kAbcHash + "\n" + "share/apps/ours.desktop\n");
    // Files in the program's folder are the program's own, whatever their
    // content or kind; the one listed as a link is a file, not a link, and
    // stays.
    const std::vector<std::string> expected{
        strFolder + "/tormaven",
        strFolder + "/tormaven.hlp",
        strPrefix + "/bin/tormaven",
        strPrefix + "/bin/tormaven-scan",
        strPrefix + "/share/apps/ours.desktop",
        strPrefix + "/share/apps/empty.png",
    };
    EXPECT_EQ(ReadInstallManifest(strFolder, strManifest), expected);
}

// A manifest that names a file outside the prefix, with that file's true
// SHA-256 or as a link into the program's folder: the path is refused
// however it is written, and so is a ".." that comes back inside.
TEST(InstallManifestTest, PathsThatLeaveThePrefixAreRefused) {
    CTempTree tree;
    const std::string strFolder = tree.Sub("home/prefix/lib/tormaven");
    tree.MakeFile("home/prefix/lib/tormaven/tormaven", 10);
    tree.MakeDir("home/prefix/bin");
    tree.MakeLink("home/prefix/bin/tormaven", "../lib/tormaven/tormaven");
    tree.MakeDir("victim");
    WriteText(tree.Sub("victim/out.txt"), "abc");
    tree.MakeLink("victim/tormaven", strFolder + "/tormaven");
    const std::string strManifest = strFolder + "/tormaven.manifest";
    std::string strLines;
    for (const std::string& strRel :
         {std::string("../../../../victim/out.txt"), std::string("../../victim/out.txt"),
          std::string("lib/tormaven/../../../../victim/out.txt"),
          std::string("share/../../../victim/out.txt"), std::string(".."), std::string("./.."),
          tree.Sub("victim/out.txt"), "/" + tree.Sub("victim/out.txt")}) {
        strLines += strRel + "\t" + kAbcHash + "\n" + strRel + "\tfolder\n";
    }
    strLines += std::string("../../../../victim/tormaven\tlink\n") +
                "../../victim/tormaven\tlink\n" + "bin/../bin/tormaven\tlink\n" +
                "lib/tormaven/../tormaven/tormaven\t" + kAbcHash + "\n" + "../victim\tfolder\n";
    WriteText(strManifest, strLines);
    EXPECT_EQ(ReadInstallManifest(strFolder, strManifest), std::vector<std::string>());
    EXPECT_EQ(ReadInstallManifestFolders(strFolder, strManifest), std::vector<std::string>());
}

// The folders the installation made, relative to the prefix: deepest
// first, "." for the prefix; a program's folder that is not at its place in
// an installation stands for the prefix.
TEST(InstallManifestTest, MadeFoldersComeDeepestFirst) {
    CTempTree tree;
    const std::string strManifest = tree.Sub("tormaven.manifest");
    WriteText(strManifest, std::string("# folders\n") + ".\tfolder\n" + "share\tfolder\n" +
                               "share/icons/hicolor/16x16\tfolder\n" +
                               "share/icons/hicolor/16x16/apps\tfolder\n" + "bin\tfolder\n" +
                               "share/icons\tfolder\n" + "lib/tormaven\tfolder\n" +
                               "lib\tfolder\n" + "bin/tormaven\tlink\n");
    const struct {
        std::string strFolder;
        std::string strPrefix;
    } cases[] = {
        {"/x/p r'e$fix/lib/tormaven", "/x/p r'e$fix"},
        {"/lib/tormaven", ""},
        {"/x/opt/tormaven", "/x/opt/tormaven"},
        {"/x/xlib/tormaven", "/x/xlib/tormaven"},
    };
    for (const auto& c : cases) {
        const std::string& p = c.strPrefix;
        const std::vector<std::string> expected{p + "/share/icons/hicolor/16x16/apps",
                                                p + "/share/icons/hicolor/16x16",
                                                p + "/share/icons",
                                                p + "/lib/tormaven",
                                                p + "/share",
                                                p + "/bin",
                                                p + "/lib",
                                                p.empty() ? "/" : p};
        EXPECT_EQ(ReadInstallManifestFolders(c.strFolder, strManifest), expected) << c.strFolder;
    }
}

TEST(InstallManifestTest, NoManifestListsNothing) {
    CTempTree tree;
    tree.MakeDir("lib");
    EXPECT_TRUE(ReadInstallManifest(tree.Sub("lib"), tree.Sub("lib/tormaven.manifest")).empty());
    EXPECT_EQ(GetInstallManifestName("tormaven"), "tormaven.manifest");
}

} // namespace
