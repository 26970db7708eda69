/*
 * Moves real folders to the trash and checks where they land, what their information file says,
 * and that a refused folder stays where it was. CDataHome points the home trash into a temporary
 * tree, so the user's own is left alone, and InfoPath reads back the stored path. Cases that need
 * another file system mount a tmpfs in a private mount namespace. They run in a child and hand
 * back their outcome as one string, which the test compares; where the mount cannot be made, that
 * string says so and the test is skipped.
 */
#include "platform/Trash.h"

#include "platform/FileUri.h"
#include "support/CTempTree.h"
#include "support/FileBytes.h"
#include "support/PrivateMounts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat does not follow links, so a dangling link counts as existing. Any failure of the call
// reads as absent.
bool Exists(const std::string& strPath) {
    struct stat st {};
    return ::lstat(strPath.c_str(), &st) == 0;
}

// XDG_DATA_HOME set for one test, restored after it.
class CDataHome {
public:
    explicit CDataHome(const std::string& strPath) {
        const char* pszOld = std::getenv("XDG_DATA_HOME");
        if (pszOld != nullptr) {
            // The value is copied because the setenv below may invalidate the pointer that getenv
            // returned.
            m_strOld = pszOld;
            m_bHadOld = true;
        }
        ::setenv("XDG_DATA_HOME", strPath.c_str(), 1);
    }
    // A copy would restore the variable a second time, and perhaps too early.
    CDataHome(const CDataHome&) = delete;
    CDataHome& operator=(const CDataHome&) = delete;
    ~CDataHome() {
        if (m_bHadOld) {
            ::setenv("XDG_DATA_HOME", m_strOld.c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }

private:
    std::string m_strOld;
    // Tells a variable that was not set from one set to an empty string; only the first is unset
    // again at the end.
    bool m_bHadOld = false;
};

// The Path line of an information file, decoded.
std::optional<std::string> InfoPath(const std::string& strInfoFile) {
    const std::optional<std::string> strInfo = ReadBytes(strInfoFile);
    if (!strInfo || !strInfo->starts_with("[Trash Info]\nPath=")) {
        return std::nullopt;
    }
    // The header holds no "=", so the first one found is that of Path. With "Path=/a%20b" the
    // slice is "/a%20b", up to the newline, or to the end of the text if there is none.
    const size_t nStart = strInfo->find('=') + 1;
    return PercentDecode(strInfo->substr(nStart, strInfo->find('\n', nStart) - nStart));
}

// The failure and its errno as numbers, so that both can leave a child process as text: a
// successful move reads "0/0".
std::string FailureText(const CTrashResult& result) {
    return std::to_string(static_cast<int>(result.nFailure)) + "/" + std::to_string(result.nErrno);
}

TEST(Trash, HomeTrashTakesTheFolderWithItsInformationFile) {
    CTempTree tree;
    tree.MakeFile("big/inner/file", 100);
    const CDataHome dataHome(tree.Sub("data"));

    const CTrashResult result = MoveToTrash(tree.Sub("big"), 0);

    ASSERT_EQ(result.nFailure, TrashFailure::kNone) << FailureText(result);
    EXPECT_EQ(result.strTrashedPath, tree.Sub("data/Trash/files/big"));
    EXPECT_EQ(result.strInfoPath, tree.Sub("data/Trash/info/big.trashinfo"));
    EXPECT_FALSE(Exists(tree.Sub("big")));
    EXPECT_TRUE(Exists(tree.Sub("data/Trash/files/big/inner/file")));
    const std::optional<std::string> strInfo = ReadBytes(result.strInfoPath);
    ASSERT_TRUE(strInfo.has_value());
    // In the home trash the stored path is the absolute one, unlike in a trash at the top of
    // another file system.
    EXPECT_TRUE(strInfo->starts_with("[Trash Info]\nPath=" + PercentEncodePath(tree.Sub("big")) +
                                     "\nDeletionDate="))
        << *strInfo;
    EXPECT_EQ(InfoPath(result.strInfoPath), tree.Sub("big"));
}

TEST(Trash, NameThatIsNotUtf8KeepsItsBytes) {
    CTempTree tree;
    // The name itself holds the characters %41. Its percent sign has to be stored as %25, or
    // decoding would turn them into "A" and name another folder.
    const std::string strName = "caf\xe9 %41\xff";
    tree.MakeFile(strName + "/f", 1);
    const CDataHome dataHome(tree.Sub("data"));

    const CTrashResult result = MoveToTrash(tree.Sub(strName), 0);

    ASSERT_EQ(result.nFailure, TrashFailure::kNone) << FailureText(result);
    EXPECT_TRUE(Exists(tree.Sub("data/Trash/files/" + strName + "/f")));
    EXPECT_EQ(InfoPath(result.strInfoPath), tree.Sub(strName));
    const std::optional<std::string> strInfo = ReadBytes(result.strInfoPath);
    ASSERT_TRUE(strInfo.has_value());
    EXPECT_NE(strInfo->find("caf%E9%20%2541%FF"), std::string::npos) << *strInfo;
}

TEST(Trash, SecondFolderOfTheSameNameGetsANumberAndReplacesNothing) {
    CTempTree tree;
    tree.MakeFile("one/same/a", 1);
    tree.MakeFile("two/same/b", 2);
    const CDataHome dataHome(tree.Sub("data"));
    // A leftover without its information file is never overwritten either.
    tree.MakeFile("data/Trash/files/same.2/keep", 3);

    // This one takes the plain name "same". The second then finds "same" in use and "same.2"
    // occupied by the leftover, and ends at "same.3".
    ASSERT_EQ(MoveToTrash(tree.Sub("one/same"), 0).nFailure, TrashFailure::kNone);
    const CTrashResult result = MoveToTrash(tree.Sub("two/same"), 0);

    ASSERT_EQ(result.nFailure, TrashFailure::kNone) << FailureText(result);
    EXPECT_EQ(result.strTrashedPath, tree.Sub("data/Trash/files/same.3"));
    EXPECT_TRUE(Exists(tree.Sub("data/Trash/files/same/a")));
    EXPECT_TRUE(Exists(tree.Sub("data/Trash/files/same.2/keep")));
    // Passing over "same.2" must leave no information file behind, as that would give the leftover
    // an origin it never had.
    EXPECT_FALSE(Exists(tree.Sub("data/Trash/info/same.2.trashinfo")));
    EXPECT_TRUE(Exists(tree.Sub("data/Trash/files/same.3/b")));
    EXPECT_EQ(InfoPath(result.strInfoPath), tree.Sub("two/same"));
}

TEST(Trash, RefusesWhatCannotGoToATrash) {
    CTempTree tree;
    tree.MakeFile("file", 1);
    const CDataHome dataHome(tree.Sub("data"));
    EXPECT_EQ(MoveToTrash(tree.Sub("missing")).nFailure, TrashFailure::kGone);
    // A plain file is refused with the same failure as a missing path; only folders are taken.
    EXPECT_EQ(MoveToTrash(tree.Sub("file")).nFailure, TrashFailure::kGone);
    // The two leading slashes are enough for this answer; no such server has to exist.
    EXPECT_EQ(MoveToTrash("//server/share/dir").nFailure, TrashFailure::kNetwork);
    EXPECT_EQ(MoveToTrash("/").nFailure, TrashFailure::kMountBelow);
    EXPECT_TRUE(Exists(tree.Sub("file")));
}

// In a private mount namespace: the outcome of trashing "dir" on a tmpfs
// mounted on the tree's "mnt", after prepare has run on the mounted tmpfs,
// with the home trash on another file system; then what is left there.
std::string TrashOnTmpfs(const CTempTree& tree, const std::function<void()>& prepare,
                         bool bReadOnly) {
    const std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        const std::string strMount = tree.Sub("mnt");
        std::string strSkip = MountTmpfs(strMount, "size=1m");
        // A text from MountTmpfs is the reason to skip. It is passed out as the outcome, for the
        // caller to test with IsSkip.
        if (!strSkip.empty()) {
            return strSkip;
        }
        // Made only after the mount, which would otherwise hide it. prepare also has to run before
        // the read-only remount, while the tmpfs can still be written.
        tree.MakeFile("mnt/dir/f", 10);
        prepare();
        if (bReadOnly &&
            ::mount(nullptr, strMount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return "skip: remounting read-only failed";
        }
        const CTrashResult trashed = MoveToTrash(strMount + "/dir", 0);
        std::string strOutcome = FailureText(trashed);
        strOutcome += Exists(strMount + "/dir/f") ? " kept" : " moved";
        if (trashed.nFailure == TrashFailure::kNone) {
            // The mount's own path is cut off to make the outcome the same in every tree. With
            // user id 1000 and no shared trash it reads "0/0 moved /.Trash-1000/files/dir dir".
            strOutcome += " " + trashed.strTrashedPath.substr(strMount.size()) + " " +
                          InfoPath(trashed.strInfoPath).value_or("?");
        }
        return strOutcome;
    });
    return result.value_or("child failed");
}

TEST(Trash, ReadOnlyMountRefusesAtOnceAndKeepsTheFolder) {
    const std::string strUid = std::to_string(::getuid());
    struct Case {
        const char* pszName;
        std::function<void(const CTempTree&)> prepare;
    };
    // A trash folder that already exists must not change the answer: both cases expect EROFS and
    // the folder kept.
    const Case cases[] = {
        {"no trash yet", [](const CTempTree&) {}},
        {"own trash there",
         [&strUid](const CTempTree& tree) { tree.MakeDir("mnt/.Trash-" + strUid + "/files"); }},
    };
    for (const Case& c : cases) {
        CTempTree tree;
        tree.MakeDir("mnt");
        const CDataHome dataHome(tree.Sub("data"));
        const std::string strOutcome = TrashOnTmpfs(
            tree, [&]() { c.prepare(tree); }, true);
        if (IsSkip(strOutcome)) {
            // GTEST_SKIP returns from the whole test, so the cases after this one are not tried
            // either.
            GTEST_SKIP() << strOutcome;
        }
        EXPECT_EQ(strOutcome, std::to_string(static_cast<int>(TrashFailure::kReadOnly)) + "/" +
                                  std::to_string(EROFS) + " kept")
            << c.pszName;
    }
}

TEST(Trash, OtherFileSystemUsesTheTrashAtItsTop) {
    const std::string strUid = std::to_string(::getuid());
    struct Case {
        const char* pszName;
        std::function<void(const CTempTree&)> prepare;
        std::string strTrash;
    };
    // The shared .Trash is used only with the sticky bit, which keeps users from removing or
    // renaming each other's entries. Without it the folder is passed over for the user's own
    // .Trash-UID, and the move still succeeds.
    const Case cases[] = {
        {"own trash made", [](const CTempTree&) {}, "/.Trash-" + strUid},
        {"shared trash with the sticky bit",
         [](const CTempTree& tree) {
             tree.MakeDir("mnt/.Trash");
             tree.Chmod("mnt/.Trash", 01777);
         },
         "/.Trash/" + strUid},
        {"shared trash without the sticky bit",
         [](const CTempTree& tree) {
             tree.MakeDir("mnt/.Trash");
             tree.Chmod("mnt/.Trash", 0777);
         },
         "/.Trash-" + strUid},
    };
    for (const Case& c : cases) {
        CTempTree tree;
        tree.MakeDir("mnt");
        const CDataHome dataHome(tree.Sub("data"));
        const std::string strOutcome = TrashOnTmpfs(
            tree, [&]() { c.prepare(tree); }, false);
        if (IsSkip(strOutcome)) {
            GTEST_SKIP() << strOutcome;
        }
        // The last "dir" is the stored path, relative to the top of the mounted file system.
        EXPECT_EQ(strOutcome, "0/0 moved " + c.strTrash + "/files/dir dir") << c.pszName;
    }
}

TEST(Trash, FolderWithAMountBelowIsRefused) {
    CTempTree tree;
    // The mount lies two levels below "top", so a look at the direct children alone would miss it.
    tree.MakeDir("top/sub/mnt");
    const CDataHome dataHome(tree.Sub("data"));
    const std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        std::string strSkip = MountTmpfs(tree.Sub("top/sub/mnt"), "size=1m");
        if (!strSkip.empty()) {
            return strSkip;
        }
        const CTrashResult below = MoveToTrash(tree.Sub("top"));
        // The mount point itself is refused with the same failure as a folder above it.
        const CTrashResult onIt = MoveToTrash(tree.Sub("top/sub/mnt"));
        return FailureText(below) + " " + FailureText(onIt) + " " +
               (Exists(tree.Sub("top/sub/mnt")) ? "kept" : "moved");
    });
    ASSERT_TRUE(result.has_value());
    if (IsSkip(*result)) {
        GTEST_SKIP() << *result;
    }
    const std::string strRefused =
        std::to_string(static_cast<int>(TrashFailure::kMountBelow)) + "/0";
    EXPECT_EQ(*result, strRefused + " " + strRefused + " kept");
}

TEST(Trash, HomeTrashComesFromTheEnvironment) {
    {
        // Trailing slashes are dropped before "/Trash" is added.
        const CDataHome dataHome("/some/data//");
        EXPECT_EQ(HomeTrashPath(), "/some/data/Trash");
    }
    // A relative value is ignored, as the XDG base directory rules ask, and the default below HOME
    // is used.
    const CDataHome relative("relative/data");
    const char* pszHome = std::getenv("HOME");
    // HOME has to be set, since a std::string cannot be built from a null pointer.
    ASSERT_NE(pszHome, nullptr);
    EXPECT_EQ(HomeTrashPath(), std::string(pszHome) + "/.local/share/Trash");
}

} // namespace
