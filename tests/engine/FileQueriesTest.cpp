/*
 * Checks the character, path, volume and naming queries of the engine against a real file system.
 * Tables of cases compare each query with a fixed answer or with one worked out separately through
 * stat, statvfs or realpath. One fixture builds a tree with links and a path longer than PATH_MAX;
 * another prepares folders that are mounted over later, inside a private mount namespace. Tests in
 * that namespace fold their findings into one string, which the test body compares once it has
 * ruled out a skip. The temporary name tests change TMPDIR and so go through a guard that puts it
 * back.
 */
#include "engine/FileQueries.h"

#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/PrivateMounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- Multi-byte aware character search -------------------------------------

struct FindCase {
    // Becomes the last part of the generated test name, so it must be unique in its suite and hold
    // only letters, digits and underscores.
    const char* pszName;
    std::string str;
    char ch;
    // Byte offset of the first match, not a character count. When the character is absent this is
    // the length of the string: 3 for "abc", 0 for "".
    int nFirst;
    // Byte offset of the last match, or -1 when there is none; unlike the forward search, a miss
    // does not give the length.
    int nLast;
};

class FindChar : public testing::TestWithParam<FindCase> {};

TEST_P(FindChar, FindsOnlyWholeCharacters) {
    const FindCase& c = GetParam();
    EXPECT_EQ(FindCharDBCS(c.str, c.ch), c.nFirst);
    EXPECT_EQ(FindLastCharDBCS(c.str, c.ch), c.nLast);
}

// Offsets count bytes. In ThreeByteCharacters the first character fills bytes 0 to 2, the slash is
// byte 3, the second character fills 4 to 6, and the period is found at 7 from both ends.
INSTANTIATE_TEST_SUITE_P(
    Strings, FindChar,
    testing::Values(FindCase{"Empty", "", '/', 0, -1}, FindCase{"Absent", "abc", '/', 3, -1},
                    FindCase{"Once", "ab/c", '/', 2, 2}, FindCase{"Several", "/a/b/c", '/', 0, 4},
                    FindCase{"AtTheEnd", "abc/", '/', 3, 3},
                    FindCase{"Periods", "a.b.c", '.', 1, 3},
                    // "é" and "ü" take two bytes, "日" three, "😀" four.
                    FindCase{"TwoByteCharacters", "\xC3\xA9/\xC3\xBC/", '/', 2, 5},
                    FindCase{"ThreeByteCharacters", "\xE6\x97\xA5/\xE6\x97\xA5.x", '.', 7, 7},
                    FindCase{"FourByteCharacters", "\xF0\x9F\x98\x80/\xF0\x9F\x98\x80/", '/', 4, 9},
                    FindCase{"AbsentAmongMultiByte", "\xC3\xA9\xE6\x97\xA5", '/', 5, -1},
                    // A lead byte whose continuation is missing does not swallow the
                    // separator after it.
                    FindCase{"BrokenTwoByteLead", "\xC3/x", '/', 1, 1},
                    FindCase{"BrokenThreeByteLead", "\xE6\x97/x/", '/', 2, 4},
                    FindCase{"BrokenFourByteLead", "\xF0\x9F/", '/', 2, 2},
                    FindCase{"LeadByteAtTheEnd", "a/\xE6", '/', 1, 1},
                    FindCase{"StrayContinuation", "\x80/\xBF/", '/', 1, 3},
                    FindCase{"BytesThatLeadNothing", "\xFF\xFE/", '/', 2, 2}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.pszName); });

TEST(CountChars, CountsValidSequencesAndEveryByteOfAnInvalidOne) {
    struct Case {
        std::string str;
        // A valid sequence counts as one character; where no valid sequence starts, the single
        // byte counts as one and the search for a sequence resumes at the next byte.
        size_t nChars;
    };
    // A cut sequence must not consume what follows: E2 82 E2 82 AC gives 1 + 1 for the two stray
    // bytes and 1 for the whole character, hence 3. Some literals are split in two because a hex
    // escape takes in every hex digit after it, so a directly following "b" or "A" would become
    // part of the byte.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        // Valid characters, including the bounds of each length and of the
        // surrogate gap.
        {"\xC2\x80", 1},     // U+0080
        {"\xC3\xA9", 1},     // U+00E9
        {"\xDF\xBF", 1},     // U+07FF
        {"\xE0\xA0\x80", 1}, // U+0800
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3},
        {"\xED\x9F\xBF", 1},     // U+D7FF
        {"\xEE\x80\x80", 1},     // U+E000
        {"\xEF\xBF\xBF", 1},     // U+FFFF
        {"\xF0\x90\x80\x80", 1}, // U+10000
        {"\xF0\x9F\x98\x80", 1}, // U+1F600
        {"\xF4\x8F\xBF\xBF", 1}, // U+10FFFF
        {"a\xC3\xA9"
         "b",
         3},
        // Overlong forms.
        {"\xC0\x80", 2},
        {"\xC1\xBF", 2},
        {"\xE0\x80\x80", 3},
        {"\xE0\x9F\xBF", 3},
        {"\xF0\x80\x80\x80", 4},
        {"\xF0\x8F\xBF\xBF", 4},
        // Surrogates, alone and as an encoded pair.
        {"\xED\xA0\x80", 3},
        {"\xED\xBF\xBF", 3},
        {"\xED\xA0\xBD\xED\xB8\x80", 6},
        // Beyond U+10FFFF, and bytes that never start a character.
        {"\xF4\x90\x80\x80", 4},
        {"\xF5\x80\x80\x80", 4},
        {"\xF8\x88\x80\x80\x80", 5},
        {"\xFE\xFF", 2},
        // Cut sequences.
        {"\xC3", 1},
        {"\xC3/", 2},
        {"\xE2\x82"
         "A",
         3},
        {"\xE6\x97", 2},
        {"\xF0\x9F\x98", 3},
        {"\xF0\x9F\x98"
         "A",
         4},
        {"\xE2\x82\xE2\x82\xAC", 3}, // a cut sequence before a whole "€"
        // Continuation bytes without a lead.
        {"\x80\x80", 2},
        {"\xC3\xA9\xA9", 2},
    };
    for (const Case& c : cases) {
        // PrintToString escapes the bytes, which keeps a failure message readable for input that
        // is not valid UTF-8.
        EXPECT_EQ(CountCharsDBCS(c.str), c.nChars) << testing::PrintToString(c.str);
    }
}

// ---- Roots ------------------------------------------------------------------

// The mount point holding an ordinary folder: walk up while the parent is on
// the same device.
std::string MountPointByDevice(const std::string& strPath) {
    // The path must be absolute. Without a slash rfind gives npos, substr returns the same text,
    // and the loop below would not end.
    std::string str = strPath;
    struct stat st;
    // An empty result means the path could not be examined.
    if (::stat(str.c_str(), &st) != 0) {
        return std::string();
    }
    // With /tmp on a device of its own, /tmp/x moves up to /tmp, then stops because / has another
    // st_dev, and /tmp is returned. If no device changes on the way, the walk ends at "/".
    while (str != "/") {
        size_t nSlash = str.rfind('/');
        // For a path such as /tmp the only slash is at 0, and cutting there would leave an empty
        // string instead of the root.
        std::string strParent = nSlash == 0 ? "/" : str.substr(0, nSlash);
        struct stat parent;
        // A bind mount within one file system keeps the same st_dev and would be walked past. The
        // tests therefore call this only on the tree's own path, outside the private mounts.
        if (::stat(strParent.c_str(), &parent) != 0 || parent.st_dev != st.st_dev) {
            break;
        }
        str = strParent;
    }
    return str;
}

// Only builds the text and creates nothing. The component name and the depth must match those
// given to MakeChain, or the path leads nowhere.
std::string DeepPath(const CTempTree& tree, const std::string& strRel, int nDepth) {
    std::string str = tree.Sub(strRel);
    for (int i = 0; i < nDepth; ++i) {
        str += "/abcdefghij";
    }
    return str;
}

// A tree with a folder, a file, links and a chain deeper than PATH_MAX.
class FileQueriesTree : public testing::Test {
protected:
    // Each level adds 11 bytes, a slash and ten letters, so 500 levels add 5500, well over the
    // 4096 of PATH_MAX on Linux.
    static constexpr int kDepth = 500;

    void SetUp() override {
        m_tree.MakeFile("dir/file", 10);
        m_tree.MakeLink("linkdir", "dir");
        m_tree.MakeLink("linkfile", "dir/file");
        m_tree.MakeLink("dangling", "missing");
        ASSERT_EQ(::mkfifo(m_tree.Sub("fifo").c_str(), 0644), 0);
        m_tree.MakeChain("chain", kDepth, "abcdefghij", 1);
        m_strDeep = DeepPath(m_tree, "chain", kDepth);
        // Guards the purpose of the long path cases: with a shorter path they would pass without
        // testing anything special. A fatal failure here keeps the test body from running.
        ASSERT_GT(m_strDeep.size(), size_t{PATH_MAX});
    }

    CTempTree m_tree;
    // Names a folder that exists, yet is too long to hand to a single system call, which would
    // fail with ENAMETOOLONG. Queries that accept it have to reach it in some other way.
    std::string m_strDeep;
};

TEST_F(FileQueriesTree, RootPathsAreMountPointsOnly) {
    struct Case {
        std::string strPath;
        bool bRoot;
    };
    // For a share, the text must have a server name closed by a slash and at most one component
    // after it: "//server/" and "//server/share" pass, "//server" and "//server/share/folder" do
    // not. The backslash names are not roots.
    const Case cases[] = {
        {"/", true},
        {"/proc", true},
        {m_tree.Path(), false},
        {m_tree.Sub("dir"), false},
        {m_tree.Sub("dir/file"), false},
        {m_tree.Sub("missing"), false},
        {m_strDeep, false},
        {"\\\\MYMACHINE\\", false},
        {"\\\\NETWORK\\", false},
        // Network share roots are known by their text alone.
        {"//server/share", true},
        {"//server/", true},
        {"//server/share/folder", false},
        {"//server", false},
        {"//", false},
        {"proc", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Cutting the path to 200 characters keeps the deep path from flooding the failure
        // message.
        EXPECT_EQ(IsRootPath(c.strPath), c.bRoot) << c.strPath.substr(0, 200);
    }
}

TEST_F(FileQueriesTree, RootDirOfAFolderIsTheMountPointHoldingIt) {
    // The expected root comes from comparing device numbers, independently of the function under
    // test.
    const std::string strExpected = MountPointByDevice(m_tree.Path());
    ASSERT_FALSE(strExpected.empty());
    struct Case {
        std::string strPath;
        std::string strRoot; // empty: fails
    };
    // The path itself has to exist: a missing file and a dangling link both fail instead of
    // answering for the parent folder. Relative paths fail as well, even where a folder of that
    // name lies under the root.
    const Case cases[] = {
        {"/", "/"},
        {"/proc", "/proc"},
        {"/proc/self/status", "/proc"},
        {m_tree.Path(), strExpected},
        {m_tree.Sub("dir/file"), strExpected},
        {m_tree.Sub("linkdir"), strExpected},
        {m_strDeep, strExpected},
        {m_tree.Sub("missing"), ""},
        {m_tree.Sub("dangling"), ""},
        {"tmp", ""},
        {"", ""},
        {"\\\\MYMACHINE\\", ""},
    };
    for (const Case& c : cases) {
        // The size limits the root that is returned, not the path passed in: the deep path of more
        // than 5500 bytes is answered through these 64. The mount point holding the tree has to
        // fit in 63 characters.
        char buffer[64];
        // The fill leaves no zero byte, so the terminator that ends the result must have been
        // written by GetRootDir.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        const char* pszRoot = GetRootDir(c.strPath, buffer, sizeof buffer);
        const std::string strWhat = c.strPath.substr(0, 200);
        if (c.strRoot.empty()) {
            EXPECT_EQ(pszRoot, nullptr) << strWhat;
        } else {
            EXPECT_EQ(pszRoot, buffer) << strWhat;
            // EXPECT_EQ lets the test go on after a failure, and building a string from a null
            // pointer is undefined.
            if (pszRoot != nullptr) {
                EXPECT_EQ(std::string(pszRoot), c.strRoot) << strWhat;
            }
        }
    }
}

TEST_F(FileQueriesTree, RootDirNeedsRoomForTheTerminator) {
    const std::string strRoot = MountPointByDevice(m_tree.Path());
    // Exactly the root and its terminator: for "/tmp" that is 5 bytes. The same call with a size
    // of 4 must fail rather than cut the name.
    std::vector<char> buffer(strRoot.size() + 1, 'x');
    EXPECT_EQ(GetRootDir(m_tree.Path(), buffer.data(), buffer.size()), buffer.data());
    EXPECT_EQ(std::string(buffer.data()), strRoot);
    EXPECT_EQ(GetRootDir(m_tree.Path(), buffer.data(), buffer.size() - 1), nullptr);
    char szTwo[2];
    EXPECT_EQ(GetRootDir("/", szTwo, 2), szTwo);
    EXPECT_STREQ(szTwo, "/");
    // One byte could hold only the terminator, so even the shortest root, "/", does not fit.
    char szOne[1];
    EXPECT_EQ(GetRootDir("/", szOne, 1), nullptr);
}

// Mounts a tmpfs at mnt and binds src onto bind, below the tree, in a
// private mount namespace; then describes fn's findings.
std::string InPrivateMounts(const CTempTree& tree, const std::function<std::string()>& fn,
                            bool& bSkipped, std::string& strSkip) {
    // The findings come back as text, and an empty optional means that no answer arrived. Mount
    // failures travel the same way, in place of what fn would have returned.
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        // Six gigabytes exceed what 32 bits can hold, which the volume figures test relies on. An
        // empty string from MountTmpfs means success; other text is passed on as the result.
        std::string str = MountTmpfs(tree.Sub("mnt"), "size=6g");
        if (!str.empty()) {
            return str;
        }
        if (::mount(tree.Sub("src").c_str(), tree.Sub("bind").c_str(), nullptr, MS_BIND, nullptr) !=
            0) {
            return "bind mount failed";
        }
        return fn();
    });
    // GTEST_SKIP returns from the function it stands in and works only where that returns void.
    // The skip is therefore reported through the two output arguments, and the caller must look at
    // bSkipped before comparing the result, which holds the skip text in that case.
    bSkipped = result.has_value() && IsSkip(*result);
    strSkip = bSkipped ? *result : std::string();
    return result.value_or("child failed");
}

class FileQueriesMounts : public testing::Test {
protected:
    void SetUp() override {
        // A mount needs an existing folder to cover, so mnt and bind are made here, before the
        // namespace is entered. The link "into" dangles until a test creates mnt/sub inside the
        // tmpfs.
        m_tree.MakeDir("mnt");
        m_tree.MakeFile("src/file", 3);
        m_tree.MakeDir("bind");
        // A link into the mounted file system.
        m_tree.MakeLink("into", "mnt/sub");
    }

    CTempTree m_tree;
};

TEST_F(FileQueriesMounts, MountPointsAreRootsAndTheirFoldersAreNot) {
    const CTempTree& tree = m_tree;
    bool bSkipped = false;
    std::string strSkip;
    const std::string strResult = InPrivateMounts(
        tree,
        [&]() -> std::string {
            // Made after the mount, so it lands in the tmpfs and also gives the link "into" its
            // target.
            tree.MakeFile("mnt/sub/file", 1);
            std::string str;
            for (const char* pszRel :
                 {"mnt", "mnt/sub", "mnt/sub/file", "bind", "bind/file", "src", "into"}) {
                str += std::string(pszRel) + (IsRootPath(tree.Sub(pszRel)) ? ":root " : ":- ");
            }
            return str;
        },
        bSkipped, strSkip);
    if (bSkipped) {
        GTEST_SKIP() << strSkip;
    }
    // "bind" is a root although it shows the same file system as its parent, so comparing device
    // numbers would not be enough. "into" leads to a folder below a mount point, not to the mount
    // point, and is no root.
    EXPECT_EQ(strResult, "mnt:root mnt/sub:- mnt/sub/file:- bind:root bind/file:- src:- into:- ");
}

// GetRootDir of each path, named relative to the tree, or "outer" for the
// mount holding the tree itself.
std::string DescribeRoots(const CTempTree& tree, const std::string& strOuter,
                          const std::vector<std::string>& paths) {
    std::string str;
    for (const std::string& strCase : paths) {
        // Absolute cases are taken as they are, which lets a ready-made deep path stand beside the
        // short relative names.
        const std::string strPath = strCase.starts_with('/') ? strCase : tree.Sub(strCase);
        char buffer[PATH_MAX];
        const char* pszRoot = GetRootDir(strPath, buffer, sizeof buffer);
        std::string strRoot = pszRoot == nullptr ? "(null)" : pszRoot;
        // Replaces the tree's location, so that the expected text does not depend on it: with the
        // tree at /tmp/x, the root /tmp/x/mnt becomes "mnt". A root that matches neither branch
        // stays whole and shows up in the mismatch.
        if (strRoot.starts_with(tree.Path() + "/")) {
            strRoot = strRoot.substr(tree.Path().size() + 1);
        } else if (strRoot == strOuter) {
            strRoot = "outer";
        }
        str += strRoot + " ";
    }
    return str;
}

TEST_F(FileQueriesMounts, RootDirIsTheMountHoldingThePath) {
    const CTempTree& tree = m_tree;
    // Taken before the private mounts exist, while the tree is still an ordinary folder for the
    // device walk.
    const std::string strOuter = MountPointByDevice(tree.Path());
    bool bSkipped = false;
    std::string strSkip;
    const std::string strResult = InPrivateMounts(
        tree,
        [&]() -> std::string {
            tree.MakeFile("mnt/sub/file", 1);
            // The chain lies inside the tmpfs, so finding "mnt" as its root requires the walk to
            // work from a path beyond PATH_MAX.
            tree.MakeChain("mnt/chain", 500, "abcdefghij", 1);
            return DescribeRoots(tree, strOuter,
                                 {"mnt", "mnt/sub", "mnt/sub/file",
                                  DeepPath(tree, "mnt/chain", 500), "bind", "bind/file", "src",
                                  "src/file"});
        },
        bSkipped, strSkip);
    if (bSkipped) {
        GTEST_SKIP() << strSkip;
    }
    // The same file is reached as bind/file and as src/file, yet the roots differ: the answer
    // follows the mount the path goes through, not the device.
    EXPECT_EQ(strResult, "mnt mnt mnt mnt bind bind outer outer ");
}

TEST_F(FileQueriesMounts, RootDirOfALinkIsTheMountHoldingItsTarget) {
    // The volume figures of a path through a link are those of the target's
    // file system, so its root must be that file system's mount point too.
    const CTempTree& tree = m_tree;
    const std::string strOuter = MountPointByDevice(tree.Path());
    bool bSkipped = false;
    std::string strSkip;
    const std::string strResult = InPrivateMounts(
        tree,
        [&]() -> std::string {
            tree.MakeFile("mnt/sub/file", 1);
            // The link is stored in the tmpfs but points out of it. Going by the text of the path
            // would answer "mnt"; following the link gives "outer".
            tree.MakeLink("mnt/out", tree.Sub("src"));
            return DescribeRoots(tree, strOuter, {"into", "into/file", "mnt/out", "mnt/out/file"});
        },
        bSkipped, strSkip);
    if (bSkipped) {
        GTEST_SKIP() << strSkip;
    }
    EXPECT_EQ(strResult, "mnt mnt outer outer ");
}

// ---- Existence of a starting folder -------------------------------------------

TEST_F(FileQueriesTree, FolderExistsForFoldersOnlyWithLinksFollowed) {
    struct Case {
        std::string strPath;
        bool bExists;
    };
    // Links count as what they lead to: linkdir is a folder, linkfile is not, and a dangling link
    // is nothing. The last deep cases show that reaching a long path is not enough, since its end
    // must be a folder too.
    const Case cases[] = {
        {"/", true},
        {"/proc", true},
        {m_tree.Path(), true},
        {m_tree.Sub("dir"), true},
        {m_tree.Sub("linkdir"), true},
        {m_strDeep, true},
        {m_tree.Sub("dir/file"), false},
        {m_tree.Sub("linkfile"), false},
        {m_tree.Sub("dangling"), false},
        {m_tree.Sub("fifo"), false},
        {m_tree.Sub("missing"), false},
        {m_strDeep + "/f", false},
        {m_strDeep + "/missing", false},
        {"", false},
        {"\\\\MYMACHINE\\", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderExists(c.strPath), c.bExists) << c.strPath.substr(0, 200);
    }
}

TEST(FileQueries, FolderExistsSeesOnlyWhatAnUnprivilegedUserCanReach) {
    CTempTree tree;
    tree.MakeDir("locked/inner");
    // Without any permission bits the folder itself can still be examined, as that needs search
    // permission on its parent only. Whatever lies inside needs search permission on "locked" and
    // is out of reach.
    tree.Chmod("locked", 0000);
    const std::string strRoot = tree.Path();
    // Run without privileges because root passes over the permission bits and would see the inner
    // folder as well.
    std::optional<std::string> result = RunUnprivileged([&]() -> std::string {
        return std::string(FolderExists(strRoot + "/locked") ? "locked:yes " : "locked:no ") +
               (FolderExists(strRoot + "/locked/inner") ? "inner:yes" : "inner:no");
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "locked:yes inner:no");
}

// ---- Volume figures ---------------------------------------------------------

TEST_F(FileQueriesTree, VolumeFiguresAreThoseOfStatvfs) {
    // The queries run between two statvfs readings, so that a volume in use by others can still be
    // checked against a range.
    struct statvfs before;
    ASSERT_EQ(::statvfs(m_tree.Path().c_str(), &before), 0);
    const uint64_t nTotal = GetDiskTotalBytes(m_tree.Sub("dir"));
    const uint64_t nFree = GetDiskFreeBytes(m_tree.Sub("dir"));
    const uint32_t nCluster = GetClusterSize(m_tree.Sub("dir"));
    struct statvfs after;
    ASSERT_EQ(::statvfs(m_tree.Path().c_str(), &after), 0);

    EXPECT_EQ(nCluster, before.f_frsize);
    EXPECT_EQ(nTotal, uint64_t{before.f_blocks} * before.f_frsize);
    // Other processes may use the volume meanwhile: the free figure lies
    // between the two readings, give or take what they wrote in between.
    const uint64_t nFreeBefore = uint64_t{before.f_bavail} * before.f_frsize;
    const uint64_t nFreeAfter = uint64_t{after.f_bavail} * after.f_frsize;
    // 64 MiB of tolerance for writes by other processes.
    const uint64_t nSlack = uint64_t{64} << 20;
    // The slack is added on this side because subtracting it from the smaller reading would wrap
    // around on a volume with less than 64 MiB free.
    EXPECT_GE(nFree + nSlack, std::min(nFreeBefore, nFreeAfter));
    EXPECT_LE(nFree, std::max(nFreeBefore, nFreeAfter) + nSlack);
    EXPECT_EQ(nFree % before.f_frsize, 0u);
    EXPECT_LE(nFree, nTotal);

    // A path beyond PATH_MAX answers for the same volume.
    EXPECT_EQ(GetDiskTotalBytes(m_strDeep), nTotal);
    EXPECT_EQ(GetClusterSize(m_strDeep), nCluster);
    EXPECT_FALSE(IsCompressedVolume(m_tree.Path()));
}

TEST_F(FileQueriesTree, VolumeFiguresOfAMissingPathAreTheFailureValues) {
    for (const std::string& strPath : {m_tree.Sub("missing"), m_strDeep + "/missing", std::string(),
                                       std::string("\\\\NETWORK\\")}) {
        // Byte counts fail with all bits set, since 0 free bytes is a valid answer for a full
        // volume. The cluster size uses 0, which no real volume has.
        EXPECT_EQ(GetDiskTotalBytes(strPath), ~uint64_t{0}) << strPath.substr(0, 200);
        EXPECT_EQ(GetDiskFreeBytes(strPath), ~uint64_t{0}) << strPath.substr(0, 200);
        EXPECT_EQ(GetClusterSize(strPath), 0u) << strPath.substr(0, 200);
        EXPECT_FALSE(IsCompressedVolume(strPath)) << strPath.substr(0, 200);
    }
}

TEST_F(FileQueriesMounts, VolumeFiguresOfAPrivateTmpfsBeyond32Bits) {
    const CTempTree& tree = m_tree;
    bool bSkipped = false;
    std::string strSkip;
    const std::string strResult = InPrivateMounts(
        tree,
        [&]() -> std::string {
            const std::string strMount = tree.Sub("mnt");
            // Taken before anything is written, so total and free must be equal on the new tmpfs.
            std::string str = std::to_string(GetDiskTotalBytes(strMount)) + " " +
                              std::to_string(GetDiskFreeBytes(strMount)) + " " +
                              std::to_string(GetClusterSize(strMount)) + " " +
                              std::to_string(IsCompressedVolume(strMount));
            // Writing 1 MiB of data takes exactly 1 MiB from a tmpfs.
            int fd = ::open((strMount + "/data").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string strData(1 << 20, 'd');
            // A short write counts as a failure too, because the figure expected below assumes the
            // whole 1 MiB.
            if (fd < 0 || ::write(fd, strData.data(), strData.size()) !=
                              static_cast<ssize_t>(strData.size())) {
                return "write failed";
            }
            ::close(fd);
            // The query gets the path of a file here, not of a folder, and must answer for the
            // volume that holds it.
            return str + " " + std::to_string(GetDiskFreeBytes(strMount + "/data"));
        },
        bSkipped, strSkip);
    if (bSkipped) {
        GTEST_SKIP() << strSkip;
    }
    // Widened before the shift: 6 GiB is 6442450944, and cut to 32 bits it would read 2147483648.
    const uint64_t nSix = uint64_t{6} << 30;
    // In order: total, free, block size, the compressed flag as 0, and free after the write,
    // 6442450944 - 1048576 = 6441402368. A tmpfs uses the page size as its block size.
    EXPECT_EQ(strResult, std::to_string(nSix) + " " + std::to_string(nSix) + " " +
                             std::to_string(::sysconf(_SC_PAGESIZE)) + " 0 " +
                             std::to_string(nSix - (1 << 20)));
}

// ---- Name helpers -------------------------------------------------------------

// Sets TMPDIR for one test and restores it afterwards.
class CTmpDirSetting {
public:
    // The value is copied because the pointer from getenv may no longer be valid once the variable
    // is changed.
    CTmpDirSetting() {
        const char* psz = std::getenv("TMPDIR");
        if (psz != nullptr) {
            m_strOld = psz;
        }
    }
    ~CTmpDirSetting() { Set(m_strOld ? m_strOld->c_str() : nullptr); }

    void Set(const char* pszValue) {
        if (pszValue == nullptr) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", pszValue, 1);
        }
    }

private:
    // Empty optional: the variable was not set and gets unset again. That differs from a set but
    // empty value, which is restored as such.
    std::optional<std::string> m_strOld;
};

struct TempCase {
    const char* pszName;
    const char* pszTmpDir; // "@" stands for the test's tree; null: unset
    const char* pszFolder; // where the file goes; "@" stands for the tree
    const char* pszPrefix;
};

class TempBaseName : public testing::TestWithParam<TempCase> {};

TEST_P(TempBaseName, CreatesTheFileAndReturnsItsPathWithoutExtension) {
    const TempCase& c = GetParam();
    CTempTree tree;
    // Only the leading "@" is replaced, so "@//" becomes the tree's path with two slashes at the
    // end.
    auto resolve = [&](const char* psz) {
        std::string str = psz;
        return str.starts_with('@') ? tree.Path() + str.substr(1) : str;
    };
    const std::string strFolder = resolve(c.pszFolder);
    // Declared after the tree and so destroyed first: TMPDIR is restored before the tree goes.
    CTmpDirSetting setting;
    // The temporary string lives until the call ends, which is long enough because setenv copies
    // the value.
    setting.Set(c.pszTmpDir == nullptr ? nullptr : resolve(c.pszTmpDir).c_str());

    const std::string strBase = GetTempBaseName(c.pszPrefix);
    // Asks again with the same prefix while the first file still exists, so the second name has to
    // differ.
    const std::string strSecond = GetTempBaseName(c.pszPrefix);
    ASSERT_FALSE(strBase.empty());
    ASSERT_FALSE(strSecond.empty());
    EXPECT_NE(strBase, strSecond);
    for (const std::string& str : {strBase, strSecond}) {
        ASSERT_TRUE(str.starts_with('/')) << str;
        const size_t nSlash = str.rfind('/');
        // The folder must come back without doubled slashes, also when TMPDIR ended in some.
        EXPECT_EQ(str.substr(0, nSlash), strFolder);
        const std::string strName = str.substr(nSlash + 1);
        EXPECT_TRUE(strName.starts_with(c.pszPrefix)) << strName;
        EXPECT_GT(strName.size(), std::string(c.pszPrefix).size()) << strName;
        EXPECT_EQ(strName.find('.'), std::string::npos) << strName;
        // The system made the empty file with the extension; the name
        // without it is left free.
        struct stat st;
        // lstat, not stat, so that a link of this name would not pass for the file. The file is
        // removed at the end of the pass because some cases create it in /tmp, outside the tree.
        EXPECT_EQ(::lstat((str + ".TMP").c_str(), &st), 0) << str;
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        EXPECT_NE(::lstat(str.c_str(), &st), 0) << str;
        ::unlink((str + ".TMP").c_str());
    }
}

// An unset and an empty TMPDIR are treated alike: both lead to /tmp.
INSTANTIATE_TEST_SUITE_P(Folders, TempBaseName,
                         testing::Values(TempCase{"TmpDirSet", "@", "@", "TMP"},
                                         TempCase{"TmpDirWithTrailingSlashes", "@//", "@", "TMP"},
                                         TempCase{"OtherPrefix", "@", "@", "ABC"},
                                         TempCase{"TmpDirUnset", nullptr, "/tmp", "TMP"},
                                         TempCase{"TmpDirEmpty", "", "/tmp", "TMP"}),
                         [](const testing::TestParamInfo<TempCase>& info) {
                             return std::string(info.param.pszName);
                         });

TEST(FileQueries, TempBaseNameIsEmptyWithoutAUsableFolder) {
    CTempTree tree;
    tree.MakeFile("file", 0);
    tree.MakeDir("readonly");
    CTmpDirSetting setting;
    // Both folders are unusable, one missing and one a regular file; the function must report that
    // and not turn to /tmp.
    for (const std::string& strDir : {tree.Sub("missing"), tree.Sub("file")}) {
        setting.Set(strDir.c_str());
        EXPECT_EQ(GetTempBaseName("TMP"), "") << strDir;
    }
    // A folder the user may not write to.
    setting.Set(tree.Sub("readonly").c_str());
    // TMPDIR is set before this call, so the unprivileged run finds it in its environment. The
    // brackets make an empty name visible in the result.
    std::optional<std::string> result =
        RunUnprivileged([]() -> std::string { return "[" + GetTempBaseName("TMP") + "]"; });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "[]");
}

std::string OwnExecutable() {
    char szPath[PATH_MAX];
    return ::realpath("/proc/self/exe", szPath) != nullptr ? std::string(szPath) : std::string();
}

TEST(FileQueries, ModuleBaseNameOfTheProgramItself) {
    const std::string strExe = OwnExecutable();
    ASSERT_FALSE(strExe.empty());
    // The largest buffer tried below has 292 bytes, and the path needs one of them for its
    // terminator.
    ASSERT_LT(strExe.size(), 292u);
    const size_t nSlash = strExe.rfind('/');
    const std::string strFolder = strExe.substr(0, nSlash);
    std::string strName = strExe.substr(nSlash + 1);
    // A name without a period stays whole: rfind gives npos, and substr then takes everything.
    strName = strName.substr(0, strName.rfind('.'));

    struct Case {
        size_t nSize;
        bool bFits;
    };
    // The full path and its terminator must fit, even though the folder and the name are handed
    // out separately. One byte less is already a failure.
    const Case cases[] = {
        {292, true},
        {strExe.size() + 1, true},
        {strExe.size(), false},
        {1, false},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.nSize, 'x');
        const char* pszName = GetModuleBaseName(nullptr, buffer.data(), buffer.size());
        // A path that does not fit is not reported by a null pointer: the result still points into
        // the buffer, and both folder and name are empty strings.
        ASSERT_NE(pszName, nullptr) << c.nSize;
        ASSERT_GE(pszName, buffer.data()) << c.nSize;
        ASSERT_LT(pszName, buffer.data() + buffer.size()) << c.nSize;
        // One buffer carries two strings: the folder at its start and, where the returned pointer
        // leads, the name. For /a/b.c these are "/a" and "b".
        EXPECT_EQ(std::string(buffer.data()), c.bFits ? strFolder : "") << c.nSize;
        EXPECT_EQ(std::string(pszName), c.bFits ? strName : "") << c.nSize;
    }
}

TEST(FileQueries, ModuleBaseNameCutsTheNameAtItsLastPeriod) {
    // stdout lies in the C library, whose file is named libc.so.6.
    char buffer[292];
    const char* pszName = GetModuleBaseName(stdout, buffer, sizeof buffer);
    ASSERT_NE(pszName, nullptr);
    EXPECT_STREQ(pszName, "libc.so");
    struct stat st;
    // Putting the folder and the full file name together again proves that the buffer holds the
    // library's folder and not the program's.
    EXPECT_EQ(::stat((std::string(buffer) + "/libc.so.6").c_str(), &st), 0) << buffer;
}

} // namespace
