/*
 * Checks the volume queries against figures obtained another way: the system's own statvfs and
 * statfs calls on a temporary folder, or a tmpfs mounted at a known size. A query takes a path,
 * fills an output argument and tells by its return value whether it worked, so a missing path must
 * give false. The tmpfs test runs its queries in a child with private mounts and brings the
 * results back as one string.
 */
#include "platform/VolumeQuery.h"

#include "support/CTempTree.h"
#include "support/PrivateMounts.h"

#include <gtest/gtest.h>

#include <linux/magic.h>
#include <string>
#include <sys/statfs.h>
#include <sys/statvfs.h>

namespace {

TEST(VolumeQuery, CompressingFileSystemsAreKnownByTheirTypeNumbers) {
    struct Case {
        uint64_t nType;
        bool bCompressing;
    };
    const Case cases[] = {
        {BTRFS_SUPER_MAGIC, true},
        {SQUASHFS_MAGIC, true},
        {EROFS_SUPER_MAGIC_V1, true},
        {0x2FC12FC1, true}, // zfs, which the kernel headers do not list
        {EXT4_SUPER_MAGIC, false},
        {TMPFS_MAGIC, false},
        {XFS_SUPER_MAGIC, false},
        {NFS_SUPER_MAGIC, false},
        {0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCompressingFileSystem(c.nType), c.bCompressing) << std::hex << c.nType;
    }
}

TEST(VolumeQuery, FiguresAndTypeOfATemporaryFolder) {
    CTempTree tree;
    tree.MakeDir("sub");
    // The struct keyword is needed because a function of the same name hides the type.
    struct statvfs vfs;
    ASSERT_EQ(::statvfs(tree.Path().c_str(), &vfs), 0);
    struct statfs fs;
    ASSERT_EQ(::statfs(tree.Path().c_str(), &fs), 0);

    CVolumeFigures figures;
    ASSERT_TRUE(QueryVolumeFigures(tree.Sub("sub"), figures));
    EXPECT_EQ(figures.nClusterSize, vfs.f_frsize);
    EXPECT_EQ(figures.nTotalClusters, vfs.f_blocks);
    // Only a bound, since other processes may use or free space between the two calls.
    EXPECT_LE(figures.nFreeClusters, figures.nTotalClusters);
    uint64_t nType = 0;
    ASSERT_TRUE(QueryFileSystemType(tree.Sub("sub"), nType));
    // f_type is a signed field on common platforms. Where it has 32 bits, a number such as
    // 0x9123683E would widen to 0xFFFFFFFF9123683E, so the mask keeps the low 32 bits.
    EXPECT_EQ(nType, static_cast<uint64_t>(fs.f_type) & 0xFFFFFFFFu);

    CVolumeFigures untouched;
    EXPECT_FALSE(QueryVolumeFigures(tree.Sub("missing"), untouched));
    EXPECT_FALSE(QueryFileSystemType(tree.Sub("missing"), nType));
}

TEST(VolumeQuery, MountRoots) {
    CTempTree tree;
    tree.MakeFile("file", 1);
    EXPECT_TRUE(IsMountRoot("/"));
    EXPECT_TRUE(IsMountRoot("/proc"));
    EXPECT_FALSE(IsMountRoot(tree.Path()));
    EXPECT_FALSE(IsMountRoot(tree.Sub("file")));
    EXPECT_FALSE(IsMountRoot(tree.Sub("missing")));
}

TEST(VolumeQuery, FiguresOfAPrivateTmpfs) {
    CTempTree tree;
    tree.MakeDir("mnt");
    const std::string strMount = tree.Sub("mnt");
    std::optional<std::string> result = RunWithPrivateMounts([&]() -> std::string {
        // 6 GiB: more than 32 bits can count; tmpfs reserves nothing.
        std::string strSkip = MountTmpfs(strMount, "size=6g");
        // A reason not to run takes the place of the figures as the child's result.
        if (!strSkip.empty()) {
            return strSkip;
        }
        CVolumeFigures figures;
        uint64_t nType = 0;
        if (!QueryVolumeFigures(strMount, figures) || !QueryFileSystemType(strMount, nType)) {
            return "query failed";
        }
        return std::to_string(figures.nClusterSize * figures.nTotalClusters) + " " +
               std::to_string(figures.nClusterSize * figures.nFreeClusters) + " " +
               std::to_string(nType == TMPFS_MAGIC) + " " + std::to_string(IsMountRoot(strMount));
    });
    ASSERT_CHILD_RAN(result);
    // 6 * 2^30 = 6442450944. Nothing is stored on the new mount, so the free size equals the
    // total.
    const std::string strSix = std::to_string(uint64_t{6} << 30);
    EXPECT_EQ(*result, strSix + " " + strSix + " 1 1");
}

} // namespace
