#include "platform/CFolderListing.h"

#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/PrivateMounts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <map>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// What one listing reported for a name, and how often.
struct Seen {
    bool bFolder = false;
    bool bMountPoint = false;
    bool bLink = false;
    uint64_t nSize = 0;
    // Starts at 0 so that ReadAll can simply count up; a correct listing leaves it at 1.
    int nTimes = 0;
};

// Reads the open listing to its end; names are copied at once, since the
// entry's view is only valid until the next call.
std::map<std::string, Seen> ReadAll(CFolderListing& listing) {
    std::map<std::string, Seen> seen;
    CFolderEntry entry;
    while (listing.Next(entry)) {
        // The first sight of a name creates a blank Seen and a repeat finds the same one, so a
        // name that comes twice overwrites its flags and size but ends with nTimes at 2.
        Seen& s = seen[std::string(entry.strName)];
        s.bFolder = entry.bFolder;
        s.bMountPoint = entry.bMountPoint;
        s.bLink = entry.bLink;
        s.nSize = entry.nSize;
        ++s.nTimes;
    }
    return seen;
}

// Joins the names in the map's sorted order, so the text does not depend on the order in which the
// file system returned them: a folder holding only "inner" gives "[.][..][inner]".
std::string Names(const std::map<std::string, Seen>& seen) {
    std::string str;
    for (const auto& [name, s] : seen) {
        str += "[" + name + "]";
    }
    return str;
}

// Puts the major number in the upper 32 bits and the minor in the lower, so device 8:17 becomes
// 0x800000011. GetDevice is compared with this value directly, so both must pack alike. The cast
// comes before the shift because major() is only 32 bits wide.
uint64_t DeviceOf(const struct stat& st) {
    return (static_cast<uint64_t>(major(st.st_dev)) << 32) | minor(st.st_dev);
}

// Follows links, as stat does, and gives 0 when the path cannot be examined.
uint64_t DeviceOfPath(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 ? DeviceOf(st) : 0;
}

// Neither byte can occur in valid UTF-8, so this name survives only where names are handled as
// plain bytes.
const std::string kNonUtf8Name = "\xFF\xFE";
const std::string kUtf8Name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"; // three CJK characters

struct ExpectedEntry {
    std::string strName;
    bool bFolder;
    uint64_t nSize;
    // Defaulted so that only the rows for links have to mention it.
    bool bLink = false;
};

// One folder holding one of every kind of entry a walk meets.
class CFolderListingTree : public testing::Test {
protected:
    // Runs before each test on a tree of its own. A fatal failure in here, also one inside
    // MakeSocket, keeps the test body from running on a half-built tree.
    void SetUp() override {
        m_tree.MakeFile("empty", 0);
        m_tree.MakeFile("one", 1);
        m_tree.MakeFile("big", kBigSize);
        m_tree.MakeFile(".hidden", 2);
        m_tree.MakeFile(kNonUtf8Name, 7);
        m_tree.MakeFile(kUtf8Name, 3);
        // The folder "dir" comes into being through this file. The name "inner" must not appear
        // when the root is listed, since a listing covers one level.
        m_tree.MakeFile("dir/inner", 5);
        m_tree.MakeLink("linkdir", "dir");
        m_tree.MakeLink("linkfile", "one");
        m_tree.MakeLink("dangling", "no/such/target");
        // A link to itself can never be resolved, so its entry can be right only if it is taken
        // from the link and not from a target.
        m_tree.MakeLink("loop", "loop");
        // Opening a FIFO for reading normally waits for a writer, so code that opened entries to
        // learn their kind could hang here.
        ASSERT_EQ(::mkfifo(m_tree.Sub("fifo").c_str(), 0644), 0);
        MakeSocket(m_tree.Sub("sock"));
    }

    // Binding creates the name in the file system, and closing the descriptor does not remove it,
    // so the entry is still there after the return.
    static void MakeSocket(const std::string& strPath) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // sun_path is a short fixed array. The comparison is strict because the terminating null
        // needs a place too; without the check, snprintf would cut the path and bind a different
        // name.
        ASSERT_LT(strPath.size(), sizeof addr.sun_path);
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", strPath.c_str());
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }

    // Beyond 32 bits, sparse on the file systems used for temporary folders.
    static constexpr uint64_t kBigSize = 5'000'000'123;

    CTempTree m_tree;
};

// The parameter is the value given to SetStatFolders; one expected list serves both settings.
class CFolderListingKinds : public CFolderListingTree, public testing::WithParamInterface<bool> {};

// With or without a query of every sub-folder, each entry has the same kind
// and size.
TEST_P(CFolderListingKinds, ReportsEveryEntryOnceWithItsKindAndSize) {
    // Folders are expected with size 0, even where the file system gives a directory a size of its
    // own. The sizes of the links are lengths of their target texts: "dir" and "one" give 3,
    // "loop" gives 4 and "no/such/target" gives 14.
    const std::vector<ExpectedEntry> expected = {
        {".", true, 0},
        {"..", true, 0},
        {"empty", false, 0},
        {"one", false, 1},
        {"big", false, kBigSize},
        {".hidden", false, 2},
        {kNonUtf8Name, false, 7},
        {kUtf8Name, false, 3},
        {"dir", true, 0},
        // Links are never followed: each is a file of its own size, the
        // length of its target, and says that it is a link.
        {"linkdir", false, 3, true},
        {"linkfile", false, 3, true},
        {"dangling", false, 14, true},
        {"loop", false, 4, true},
        {"fifo", false, 0},
        {"sock", false, 0},
    };
    CFolderListing listing;
    listing.SetStatFolders(GetParam());
    ASSERT_TRUE(listing.OpenPath(m_tree.Path()));
    const std::map<std::string, Seen> seen = ReadAll(listing);

    // With the count equal and each expected name found below, nothing extra can have been
    // reported. Names goes into the message so that a surplus entry can be seen at once.
    EXPECT_EQ(seen.size(), expected.size()) << Names(seen);
    for (const ExpectedEntry& e : expected) {
        auto it = seen.find(e.strName);
        // Must be fatal, since the iterator is dereferenced in the next checks.
        ASSERT_NE(it, seen.end()) << "missing [" << e.strName << "] in " << Names(seen);
        EXPECT_EQ(it->second.nTimes, 1) << e.strName;
        EXPECT_EQ(it->second.bFolder, e.bFolder) << e.strName;
        EXPECT_EQ(it->second.nSize, e.nSize) << e.strName;
        EXPECT_EQ(it->second.bLink, e.bLink) << e.strName;
        EXPECT_FALSE(it->second.bMountPoint) << e.strName;
    }
    // Reading on after the end keeps reporting the end.
    CFolderEntry entry;
    EXPECT_FALSE(listing.Next(entry));
    EXPECT_FALSE(listing.Next(entry));
}

INSTANTIATE_TEST_SUITE_P(StatFolders, CFolderListingKinds, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Becomes the end of the test's name, where only letters, digits and
                             // underscores are allowed.
                             return std::string(info.param ? "On" : "Off");
                         });

// Opens the folder through "linkdir" but compares with stat of "dir", so the numbers must belong
// to the folder that was reached; the link has an inode of its own.
TEST_F(CFolderListingTree, KnowsTheDeviceAndInodeOfTheFolderItOpened) {
    struct stat st;
    ASSERT_EQ(::stat(m_tree.Sub("dir").c_str(), &st), 0);
    CFolderListing listing;
    // Through the link, which a path may contain.
    ASSERT_TRUE(listing.OpenPath(m_tree.Sub("linkdir")));
    EXPECT_EQ(listing.GetDevice(), DeviceOf(st));
    EXPECT_EQ(listing.GetInode(), static_cast<uint64_t>(st.st_ino));

    // A sub-folder opened below its parent takes the device it is given.
    int fdParent = ::open(m_tree.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdParent, 0);
    // The listing is still open on the same folder from the step above, so this also reopens it
    // without a close in between.
    ASSERT_TRUE(listing.OpenAt(fdParent, "dir", DeviceOf(st)));
    EXPECT_EQ(listing.GetDevice(), DeviceOf(st));
    ::close(fdParent);
}

// The flag gives the outcome of OpenPath; the outcome of OpenAt is worked out from it and from the
// name.
struct OpenCase {
    const char* pszName;
    bool bOpens;
};

class CFolderListingOpen : public CFolderListingTree,
                           public testing::WithParamInterface<OpenCase> {};

// OpenPath follows links in the path; OpenAt, which the walk uses for
// sub-folders, never enters a link.
TEST_P(CFolderListingOpen, OpensOnlyRealFolders) {
    const OpenCase& c = GetParam();
    // Only "linkdir" makes the two calls differ: OpenPath gives true, while OpenAt gives true &&
    // !true, which is false. The names "loop" and "dangling" are links as well, but they open
    // neither way, so the prefix need not catch them.
    const bool bLink = std::string(c.pszName).starts_with("link");
    int fdParent = ::open(m_tree.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fdParent, 0);
    CFolderListing listing;
    EXPECT_EQ(listing.OpenAt(fdParent, c.pszName, DeviceOfPath(m_tree.Path())), c.bOpens && !bLink)
        << "OpenAt";
    // IsOpen must agree with the result just returned, so a refused open may not leave the listing
    // half open.
    EXPECT_EQ(listing.IsOpen(), c.bOpens && !bLink);
    ::close(fdParent);
    // The listing is used again as OpenAt left it: still open for "dir", closed for the other
    // names. The parent's descriptor is gone by now, and a full path does not need it.
    EXPECT_EQ(listing.OpenPath(m_tree.Sub(c.pszName)), c.bOpens) << "OpenPath";
    EXPECT_EQ(listing.IsOpen(), c.bOpens);
}

INSTANTIATE_TEST_SUITE_P(Names, CFolderListingOpen,
                         testing::Values(OpenCase{"dir", true}, OpenCase{"linkdir", true},
                                         OpenCase{"one", false}, OpenCase{"linkfile", false},
                                         OpenCase{"fifo", false}, OpenCase{"sock", false},
                                         OpenCase{"loop", false}, OpenCase{"dangling", false},
                                         OpenCase{"missing", false}),
                         [](const testing::TestParamInfo<OpenCase>& info) {
                             // The entry names double as test names, so they must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.pszName);
                         });

TEST(CFolderListing, OpeningAnotherFolderStartsAFreshListing) {
    // Both folders hold the same names, so that anything left over from the
    // first listing would show up again in the second.
    CTempTree tree;
    // Together with "." and ".." each folder lists 22 entries.
    constexpr int kNames = 20;
    for (int i = 0; i < kNames; ++i) {
        tree.MakeFile("first/n" + std::to_string(i), 1);
        tree.MakeFile("second/n" + std::to_string(i), 2);
    }
    CFolderListing listing;
    ASSERT_TRUE(listing.OpenPath(tree.Sub("first")));
    CFolderEntry entry;
    // Stops after three of the 22 entries, so the first folder is only partly read when the second
    // is opened.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(listing.Next(entry));
    }
    ASSERT_TRUE(listing.OpenPath(tree.Sub("second")));
    const std::map<std::string, Seen> seen = ReadAll(listing);
    EXPECT_EQ(seen.size(), static_cast<size_t>(kNames + 2)) << Names(seen);
    for (const auto& [name, s] : seen) {
        EXPECT_EQ(s.nTimes, 1) << name;
        // The size tells which folder an entry came from: files in "second" have 2 bytes and those
        // in "first" have 1. The names not starting with 'n' are "." and "..", which have size 0.
        EXPECT_EQ(s.nSize, name.starts_with('n') ? 2u : 0u) << name;
    }

    // A failed open leaves nothing open and nothing to read.
    EXPECT_FALSE(listing.OpenPath(tree.Sub("missing")));
    EXPECT_FALSE(listing.IsOpen());
    // The listing read the second folder to its end before the failed open, so this call must not
    // bring back anything of it.
    EXPECT_FALSE(listing.Next(entry));
}

TEST_F(CFolderListingTree, DetachedDescriptorOutlivesTheListing) {
    struct stat st;
    ASSERT_EQ(::stat(m_tree.Path().c_str(), &st), 0);
    int fd = -1;
    {
        // The block destroys the listing before the descriptor is used again; if the listing still
        // owned it, the fstat below would fail.
        CFolderListing listing;
        EXPECT_EQ(listing.DetachFd(), -1); // nothing open yet
        ASSERT_TRUE(listing.OpenPath(m_tree.Path()));
        CFolderEntry entry;
        // Reading one entry first makes the detach happen in the middle of a listing.
        ASSERT_TRUE(listing.Next(entry));
        // Ownership passes to the caller here, which is why the test closes the descriptor itself
        // at the end. The listing must then behave as closed, with no more entries to give.
        fd = listing.DetachFd();
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(listing.IsOpen());
        EXPECT_FALSE(listing.Next(entry));
    }
    struct stat opened;
    ASSERT_EQ(::fstat(fd, &opened), 0);
    EXPECT_EQ(opened.st_ino, st.st_ino);
    CFolderListing child;
    // The detached descriptor serves as the parent for opening a sub-folder. A name is looked up
    // relative to a directory whatever has been read from it, so the entry taken earlier does not
    // matter.
    ASSERT_TRUE(child.OpenAt(fd, "dir", DeviceOf(st)));
    EXPECT_EQ(Names(ReadAll(child)), "[.][..][inner]");
    // A result of 0 shows that the descriptor was still open, so OpenAt left the parent's
    // descriptor to its owner.
    EXPECT_EQ(::close(fd), 0);
}

TEST(CFolderListing, ReadsAFolderLargerThanOneReadBuffer) {
    // 3000 names of 200 characters fill several buffers of the listing.
    CTempTree tree;
    constexpr int kFiles = 3000;
    // Pads the number with 'n' to 200 characters, within the usual limit of 255 for a name. The
    // padding is not a digit, so 1 and 10 stay distinct. The names alone come to 600,000 bytes.
    auto name = [](int i) {
        std::string str = std::to_string(i);
        return str + std::string(200 - str.size(), 'n');
    };
    for (int i = 0; i < kFiles; ++i) {
        // The size equals the number in the name, so an entry that got another one's size is
        // noticed even when no name is missing.
        tree.MakeFile("big/" + name(i), static_cast<uint64_t>(i));
    }
    // The default buffer, a smaller one, and one asked below the least
    // (it gets the least): each holds far fewer records than the folder.
    for (const size_t nBuffer : {size_t{0}, size_t{16} * 1024, size_t{1}}) {
        // Here 0 selects the default constructor and is never passed on as a size.
        std::unique_ptr<CFolderListing> pListing = nBuffer == 0
                                                       ? std::make_unique<CFolderListing>()
                                                       : std::make_unique<CFolderListing>(nBuffer);
        ASSERT_TRUE(pListing->OpenPath(tree.Sub("big")));
        const std::map<std::string, Seen> seen = ReadAll(*pListing);
        ASSERT_EQ(seen.size(), static_cast<size_t>(kFiles + 2)) << nBuffer;
        for (int i = 0; i < kFiles; ++i) {
            auto it = seen.find(name(i));
            ASSERT_NE(it, seen.end()) << i << ", buffer " << nBuffer;
            EXPECT_EQ(it->second.nTimes, 1) << i;
            EXPECT_EQ(it->second.nSize, static_cast<uint64_t>(i)) << i;
            EXPECT_FALSE(it->second.bFolder) << i;
        }
    }
}

TEST(CFolderListing, OpensAFolderBeyondPathMax) {
    CTempTree tree;
    // Each level adds the 11 characters of "/abcdefghij", so the path passes 33,000 characters,
    // while Linux takes at most 4096 in one call. OpenPath therefore has to reach the folder in
    // several steps.
    constexpr int kDepth = 3000;
    tree.MakeChain("chain", kDepth, "abcdefghij", 17);
    std::string strPath = tree.Sub("chain");
    for (int i = 0; i < kDepth; ++i) {
        strPath += "/abcdefghij";
    }
    CFolderListing listing;
    ASSERT_TRUE(listing.OpenPath(strPath));
    const std::map<std::string, Seen> seen = ReadAll(listing);
    ASSERT_EQ(Names(seen), "[.][..][f]");
    EXPECT_EQ(seen.at("f").nSize, 17u);
    // Dropping the last 11 characters names the parent of the deepest folder, which lists that
    // folder beside a file "f" of its own.
    ASSERT_TRUE(listing.OpenPath(strPath.substr(0, strPath.size() - 11)));
    EXPECT_EQ(Names(ReadAll(listing)), "[.][..][abcdefghij][f]");
}

TEST(CFolderListing, UnreadableFoldersFailToOpenForAnUnprivilegedUser) {
    CTempTree tree;
    tree.MakeFile("locked/inner/x", 1);
    tree.MakeFile("searchonly/sub/y", 1);
    tree.Chmod("locked", 0000);
    tree.Chmod("searchonly", 0111);
    const std::string strRoot = tree.Path();
    std::optional<std::string> result = RunUnprivileged([&]() -> std::string {
        CFolderListing listing;
        std::string str;
        str += listing.OpenPath(strRoot + "/locked") ? "locked:open " : "locked:fail ";
        str += listing.OpenPath(strRoot + "/locked/inner") ? "inner:open " : "inner:fail ";
        str += listing.OpenPath(strRoot + "/searchonly") ? "searchonly:open " : "searchonly:fail ";
        // A folder below one that can be searched but not read opens.
        str += listing.OpenPath(strRoot + "/searchonly/sub") ? "sub:open " : "sub:fail ";
        int fd = ::open(strRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        str += listing.OpenAt(fd, "locked", DeviceOfPath(strRoot)) ? "at-locked:open "
                                                                   : "at-locked:fail ";
        ::close(fd);
        // The parent's listing still shows the unreadable folder.
        if (listing.OpenPath(strRoot)) {
            for (const auto& [name, s] : ReadAll(listing)) {
                if (name == "locked") {
                    str += s.bFolder ? "listed-as-folder" : "listed-as-file";
                }
            }
        }
        return str;
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "locked:fail inner:fail searchonly:fail sub:open at-locked:fail "
                       "listed-as-folder");
}

// A folder that can be read but not searched lists its entries from their
// listing types alone (a link stays a link) and counts as incomplete.
TEST(CFolderListing, ListsUnsearchableFolderFromTheListingTypes) {
    CTempTree tree;
    tree.MakeDir("readonly/sub");
    tree.MakeFile("readonly/file", 9);
    tree.MakeLink("readonly/link", "sub");
    tree.Chmod("readonly", 0444);
    const std::string strFolder = tree.Sub("readonly");
    std::optional<std::string> result = RunUnprivileged([&]() -> std::string {
        CFolderListing listing;
        if (!listing.OpenPath(strFolder)) {
            return "open failed";
        }
        std::string str;
        for (const auto& [name, s] : ReadAll(listing)) {
            str += "[" + name + (s.bFolder ? " folder" : "") + (s.bLink ? " link" : "") + " " +
                   std::to_string(s.nSize) + "]";
        }
        return str + (listing.IsIncomplete() ? " incomplete" : " complete");
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "[. folder 0][.. folder 0][file 0][link link 0][sub folder 0] incomplete");
}

TEST(CFolderListing, MarksOnlyTheMountPointsBelowTheFolder) {
    CTempTree tree;
    tree.MakeDir("m/plain");
    tree.MakeDir("m/tmp");
    tree.MakeFile("m/src/file", 9);
    tree.MakeDir("m/bind");
    tree.MakeFile("m/file", 4);
    tree.MakeLink("m/lnk", "tmp");
    const std::string strTree = tree.Path();
    const std::string strBase = tree.Sub("m");
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        std::string strSkip = MountTmpfs(strBase + "/tmp");
        if (!strSkip.empty()) {
            return strSkip;
        }
        // A bind mount stays on the same device: only the mount flag shows it.
        if (::mount((strBase + "/src").c_str(), (strBase + "/bind").c_str(), nullptr, MS_BIND,
                    nullptr) != 0) {
            return "bind mount failed";
        }
        auto describe = [](CFolderListing& listing, const std::string& strPrefix) {
            std::string str;
            for (const auto& [name, s] : ReadAll(listing)) {
                str += strPrefix + name + (s.bMountPoint ? ":mount " : ":- ");
            }
            return str;
        };
        CFolderListing listing;
        if (!listing.OpenPath(strBase)) {
            return "open failed";
        }
        std::string str = describe(listing, "");
        // The same folder opened below its parent, on the parent's device.
        int fdParent = ::open(strTree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!listing.OpenAt(fdParent, "m", DeviceOfPath(strTree))) {
            return "OpenAt failed";
        }
        ::close(fdParent);
        str += describe(listing, "at/");
        // Inside the mounted file system nothing is a mount point.
        if (!listing.OpenPath(strBase + "/tmp")) {
            return "open of the mount failed";
        }
        return str + describe(listing, "tmp/");
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, ".:- ..:- bind:mount file:- lnk:- plain:- src:- tmp:mount "
                       "at/.:- at/..:- at/bind:mount at/file:- at/lnk:- at/plain:- at/src:- "
                       "at/tmp:mount "
                       "tmp/.:- tmp/..:- ");
}

// How the system answers openat2 in a test's child: as the kernel does, or
// refused by a filter of system calls as a kernel without it or a container
// may refuse it.
enum class Openat2 { kKernel, kNoSuchCall, kNotPermitted };

const char* NameOf(Openat2 answer) {
    switch (answer) {
    case Openat2::kKernel:
        return "AsTheKernelHasIt";
    case Openat2::kNoSuchCall:
        return "WithoutIt";
    case Openat2::kNotPermitted:
        return "Refused";
    }
    return "";
}

void PrintTo(Openat2 answer, std::ostream* pOut) {
    *pOut << NameOf(answer);
}

// Makes openat2 fail with nErrno in this process from now on; false when no
// filter can be installed.
bool RefuseOpenat2(int nErrno) {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(nErrno)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

class CFolderListingLateMounts : public testing::TestWithParam<Openat2> {};

// A sub-folder mounted on after its parent was listed is refused when it is
// opened below the parent, a bind mount of the same device too; a plain
// sub-folder opens, and lists what it holds.
TEST_P(CFolderListingLateMounts, OpeningBelowTheParentRefusesAFolderMountedOnSince) {
    CTempTree tree;
    tree.MakeFile("plain/f", 1);
    tree.MakeDir("bound");
    tree.MakeDir("tmp");
    tree.MakeDir("self");
    tree.MakeFile("source/g", 2);
    const std::string strTree = tree.Path();
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        if (GetParam() != Openat2::kKernel &&
            !RefuseOpenat2(GetParam() == Openat2::kNoSuchCall ? ENOSYS : EPERM)) {
            return "skip: no filter of system calls here";
        }
        CFolderListing listing;
        if (!listing.OpenPath(strTree)) {
            return "open failed";
        }
        ReadAll(listing);
        const uint64_t nDevice = listing.GetDevice();
        const int fd = listing.DetachFd();
        std::string strSkip = MountTmpfs(strTree + "/tmp");
        if (!strSkip.empty()) {
            return strSkip;
        }
        if (::mount((strTree + "/source").c_str(), (strTree + "/bound").c_str(), nullptr, MS_BIND,
                    nullptr) != 0 ||
            ::mount((strTree + "/self").c_str(), (strTree + "/self").c_str(), nullptr, MS_BIND,
                    nullptr) != 0) {
            return "skip: bind mount failed";
        }
        std::string str;
        for (const char* pszName : {"plain", "bound", "tmp", "self"}) {
            str += pszName;
            if (listing.OpenAt(fd, pszName, nDevice)) {
                str += ":" + Names(ReadAll(listing)) + " ";
            } else {
                str += errno == EXDEV ? ":other-mount " : ":failed ";
            }
        }
        ::close(fd);
        return str;
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, "plain:[.][..][f] bound:other-mount tmp:other-mount self:other-mount ");
}

INSTANTIATE_TEST_SUITE_P(Openat2, CFolderListingLateMounts,
                         testing::Values(Openat2::kKernel, Openat2::kNoSuchCall,
                                         Openat2::kNotPermitted),
                         [](const testing::TestParamInfo<Openat2>& info) {
                             return std::string(NameOf(info.param));
                         });

} // namespace
