/*
 * Checks how a mount is sorted into a drive type, when it has a volume label and what a path that
 * is no mount point gives. Most of the input is made up by Entry, so the expected type depends on
 * the file system type and source alone. One test walks the machine's real mount table instead,
 * and skips itself if no block device is mounted.
 */
#include "platform/DriveInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

CMountTable::CEntry Entry(const std::string& strFsType, const std::string& strSource) {
    CMountTable::CEntry entry;
    entry.strFsType = strFsType;
    entry.strSource = strSource;
    entry.strMountPoint = "/mnt/x";
    return entry;
}

struct TypeCase {
    const char* pszFsType;
    const char* pszSource;
    DriveType type;
};

TEST(DriveInfo, KindFollowsTheFileSystemTypeAndSource) {
    const TypeCase cases[] = {
        {"tmpfs", "tmpfs", DRIVE_RAMDISK},
        {"ramfs", "none", DRIVE_RAMDISK},
        // The type decides even when the source is a device.
        {"tmpfs", "/dev/null", DRIVE_RAMDISK},
        {"iso9660", "/dev/sr0", DRIVE_CDROM},
        {"udf", "/dev/sr1", DRIVE_CDROM},
        {"nfs", "server:/export", DRIVE_REMOTE},
        {"nfs4", "server:/export", DRIVE_REMOTE},
        {"cifs", "//server/share", DRIVE_REMOTE},
        {"smb3", "//server/share", DRIVE_REMOTE},
        {"sshfs", "user@host:/home", DRIVE_REMOTE},
        {"fuse.sshfs", "user@host:/home", DRIVE_REMOTE},
        // Not a block device under /dev: nothing is known about it.
        {"ext4", "none", DRIVE_UNKNOWN},
        {"ext4", "vda", DRIVE_UNKNOWN},
        {"ext4", "/dev/null", DRIVE_UNKNOWN}, // a character device
        {"ext4", "/dev/no-such-device", DRIVE_UNKNOWN},
        {"ext4", "/dev", DRIVE_UNKNOWN},
        {"overlay", "overlay", DRIVE_UNKNOWN},
        {"fuse", "something", DRIVE_UNKNOWN},
        {"fuse.other", "user@host:", DRIVE_UNKNOWN},
        {"proc", "proc", DRIVE_UNKNOWN},
        {"TMPFS", "tmpfs", DRIVE_UNKNOWN},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(GetDriveTypeOf(Entry(c.pszFsType, c.pszSource)), c.type)
            << c.pszFsType << " from " << c.pszSource;
        // The remote check sees the type without the source, so it must agree with the drive type
        // in every row; "fuse.other" stays unknown although its source looks like a remote one.
        EXPECT_EQ(IsRemoteFileSystem(c.pszFsType), c.type == DRIVE_REMOTE) << c.pszFsType;
    }
}

TEST(DriveInfo, BlockDeviceMountsAreFixedOrRemovable) {
    const CMountTable table = CMountTable::Read();
    int nBlock = 0;
    for (const CMountTable::CEntry& entry : table.GetEntries()) {
        struct stat st;
        // What passes is a source under /dev that exists and is a block device. Optical file
        // systems are left out because their type alone makes them DRIVE_CDROM.
        if (!entry.strSource.starts_with("/dev/") || ::stat(entry.strSource.c_str(), &st) != 0 ||
            !S_ISBLK(st.st_mode) || entry.strFsType == "iso9660" || entry.strFsType == "udf") {
            continue;
        }
        ++nBlock;
        DriveType type = GetDriveTypeOf(entry);
        // Which of the two it is depends on the machine, so either is accepted.
        EXPECT_TRUE(type == DRIVE_FIXED || type == DRIVE_REMOVABLE)
            << entry.strMountPoint << " from " << entry.strSource << ": " << type;
    }
    if (nBlock == 0) {
        GTEST_SKIP() << "no mount here is backed by a block device";
    }
}

TEST(DriveInfo, NonDeviceSourcesAreNotLabelled) {
    for (const char* pszSource : {"tmpfs", "/dev/null", "/dev/no-such-device", "//srv/share"}) {
        const CMountTable::CEntry entry = Entry("ext4", pszSource);
        // The preset text shows that a failed call leaves the caller's string alone.
        std::string strLabel = "unchanged";
        EXPECT_FALSE(GetVolumeLabel(entry, strLabel)) << pszSource;
        EXPECT_EQ(strLabel, "unchanged") << pszSource;
    }
}

TEST(DriveInfo, DriveTypeOfAPathWithoutAMount) {
    EXPECT_EQ(GetDriveType("/no/such/mount/point"), DRIVE_NO_ROOT_DIR);
    // The root is a mount on any system, but its kind varies, so the test rules out just the one
    // answer.
    EXPECT_NE(GetDriveType("/"), DRIVE_NO_ROOT_DIR);
}

} // namespace
