/*
 * Lays out small folder trees on disk, reads them through CSubFolderList::Read, and checks the
 * folder flag, the error number and the entries that come back. EntriesOf turns a listing into a
 * set of name and link-flag pairs, so the order of the listing does not matter. The permission
 * test does its reads inside RunUnprivileged and hands the findings back as one string. The hook
 * test works on state outside its tree, a process-wide hook and a global list of paths, so it has
 * to take the hook off again.
 */
#include "platform/CSubFolderList.h"

#include "support/CTempTree.h"
#include "support/ChildProcess.h"

#include <cerrno>
#include <climits>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Entries = std::set<std::pair<std::string, bool>>;

Entries EntriesOf(const CSubFolderList& list) {
    Entries entries;
    for (const CSubFolderList::CEntry& entry : list.GetEntries()) {
        // A set drops duplicates silently, so a failed insertion is reported here; otherwise a
        // name listed twice would go unnoticed.
        EXPECT_TRUE(entries.emplace(entry.strName, entry.bLink).second) << entry.strName;
    }
    return entries;
}

// Every kind of entry a folder picker meets: folders with odd names, files,
// and links to folders, to files, to nothing and to themselves.
TEST(CSubFolderList, OffersFoldersAndLinksToFoldersOnly) {
    CTempTree tree;
    tree.MakeDir("plain/inner");
    tree.MakeDir(".hidden");
    // A lone byte E9 is not valid UTF-8: names must come back byte for byte, not checked or
    // converted.
    tree.MakeDir("caf\xE9");
    tree.MakeDir("new\nline");
    tree.MakeFile("file.txt", 3);
    tree.MakeLink("tolink", "plain");
    tree.MakeLink("filelink", "file.txt");
    tree.MakeLink("dangling", "no/such/target");
    // Following this link fails with ELOOP. Like the dangling one it is simply left out, and must
    // neither set the error nor mark the listing as incomplete.
    tree.MakeLink("loop", "loop");
    const CSubFolderList list = CSubFolderList::Read(tree.Path());
    EXPECT_TRUE(list.IsFolder());
    EXPECT_EQ(list.GetError(), 0);
    EXPECT_FALSE(list.IsIncomplete());
    const Entries expected = {{".hidden", false},
                              {"caf\xE9", false},
                              {"new\nline", false},
                              {"plain", false},
                              {"tolink", true}};
    EXPECT_EQ(EntriesOf(list), expected);
    // The path may itself go through a link.
    const Entries inner = {{"inner", false}};
    EXPECT_EQ(EntriesOf(CSubFolderList::Read(tree.Sub("tolink"))), inner);
}

// pszName becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores and wants no duplicates. pszRel is relative to the tree, nError the expected errno
// value.
struct NotFolderCase {
    const char* pszName;
    const char* pszRel;
    int nError;
};

class CSubFolderListNotFolder : public testing::TestWithParam<NotFolderCase> {};

TEST_P(CSubFolderListNotFolder, SaysWhy) {
    CTempTree tree;
    tree.MakeFile("file.txt", 3);
    tree.MakeLink("filelink", "file.txt");
    tree.MakeLink("dangling", "nothing");
    const CSubFolderList list = CSubFolderList::Read(tree.Sub(GetParam().pszRel));
    EXPECT_FALSE(list.IsFolder());
    EXPECT_EQ(list.GetError(), GetParam().nError);
    EXPECT_TRUE(list.GetEntries().empty());
}

// A path that runs through a regular file gives ENOTDIR even though nothing called "below" exists;
// ENOENT is left for a name, or a link's target, that is absent.
INSTANTIATE_TEST_SUITE_P(Paths, CSubFolderListNotFolder,
                         testing::Values(NotFolderCase{"File", "file.txt", ENOTDIR},
                                         NotFolderCase{"LinkToFile", "filelink", ENOTDIR},
                                         NotFolderCase{"Dangling", "dangling", ENOENT},
                                         NotFolderCase{"Missing", "missing", ENOENT},
                                         NotFolderCase{"BelowFile", "file.txt/below", ENOTDIR}),
                         [](const testing::TestParamInfo<NotFolderCase>& info) {
                             return std::string(info.param.pszName);
                         });

// Without root's right to read everything: a folder that cannot be read is
// still a folder, with the error of its listing; one inside a folder that
// cannot be searched cannot even be told to be a folder.
TEST(CSubFolderList, UnreadableFolderIsAFolderWithAnError) {
    CTempTree tree;
    tree.MakeDir("locked/inner");
    tree.MakeDir("closed/inner");
    tree.Chmod("locked", 0000);
    // Mode 0600 lets the owner read the names in the folder but not go through it, so looking up
    // closed/inner fails with EACCES. With 0000 on "locked" the folder itself can still be looked
    // up through its parent, and only listing it fails.
    tree.Chmod("closed", 0600);
    const std::string strRoot = tree.Path();
    std::optional<std::string> result = RunUnprivileged([&]() -> std::string {
        std::string str;
        for (const char* pszRel : {"/locked", "/closed/inner"}) {
            const CSubFolderList list = CSubFolderList::Read(strRoot + pszRel);
            str += std::string(pszRel) + (list.IsFolder() ? " folder " : " not-folder ") +
                   (list.GetError() == EACCES ? "EACCES " : std::to_string(list.GetError())) +
                   std::to_string(list.GetEntries().size()) + ";";
        }
        return str;
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "/locked folder EACCES 0;/closed/inner not-folder EACCES 0;");
}

TEST(CSubFolderList, ReadsFoldersDeeperThanPathMax) {
    CTempTree tree;
    constexpr int kDepth = 30;
    const std::string strName(200, 'd');
    tree.MakeChain("chain", kDepth, strName, 1);
    std::string strPath = tree.Sub("chain");
    // Adds 29 of the 30 names, so the path stops one level above the deepest folder, which is then
    // the single entry. That is 29 * 201 = 5829 bytes on top of the tree's own path, against a
    // PATH_MAX of 4096 on Linux.
    for (int i = 0; i + 1 < kDepth; ++i) {
        strPath += "/" + strName;
    }
    // With a shorter path the test would pass without proving anything, as one plain system call
    // could still take it.
    ASSERT_GT(strPath.size(), size_t{PATH_MAX});
    const CSubFolderList list = CSubFolderList::Read(strPath);
    EXPECT_TRUE(list.IsFolder());
    EXPECT_EQ(list.GetError(), 0);
    const Entries expected = {{strName, false}};
    EXPECT_EQ(EntriesOf(list), expected);
}

std::mutex g_hookMutex;
std::vector<std::string> g_hookPaths;

void RecordPath(const std::string& strPath) {
    std::lock_guard lock(g_hookMutex);
    g_hookPaths.push_back(strPath);
}

// The hook sees every read before the folder is touched, even a read of
// something that is not there.
TEST(CSubFolderList, RunsTheHookFirst) {
    CTempTree tree;
    SetSubFolderListHook(&RecordPath);
    (void)CSubFolderList::Read(tree.Path());
    (void)CSubFolderList::Read(tree.Sub("missing"));
    // The third read must leave no trace: two expected paths for three reads show that the hook is
    // really off.
    SetSubFolderListHook(nullptr);
    (void)CSubFolderList::Read(tree.Path());
    // Taken only after the last read, since RecordPath locks the same mutex, which is not
    // recursive.
    std::lock_guard lock(g_hookMutex);
    const std::vector<std::string> expected = {tree.Path(), tree.Sub("missing")};
    EXPECT_EQ(g_hookPaths, expected);
}

} // namespace
