/*
 * Checks how a mount table becomes the list of drives under a machine node, and how those drives
 * are counted. A fixed table gives exact answers for selection, order and indices, while the table
 * of the running system is compared with the same queries made directly. The remaining tests mount
 * file systems in a private namespace and bring their findings back as one string, which is
 * compared only after the check that the run took place.
 */
#include "engine/CMachineDirInfo.h"
#include "engine/FileQueries.h"
#include "engine/TreeTestUtil.h"
#include "platform/CMountTable.h"
#include "platform/DriveInfo.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"
#include "support/DriveListSkip.h"
#include "support/PrivateMounts.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A machine's mount table, as /proc/self/mountinfo writes it.
const char* const kMountInfo = "21 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
                               "22 21 0:5 / /proc rw,nosuid - proc proc rw\n"
                               "23 21 0:6 / /sys rw,nosuid - sysfs sysfs rw\n"
                               "24 21 0:7 / /dev rw,nosuid - devtmpfs udev rw\n"
                               "25 24 0:8 / /dev/shm rw - tmpfs tmpfs rw\n"
                               "26 21 0:9 / /run rw - tmpfs tmpfs rw\n"
                               "27 26 0:10 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                               "28 21 254:15 / /boot/efi rw - vfat /dev/vda15 rw\n"
                               "29 21 0:11 / /tmp rw shared:5 - tmpfs tmpfs rw\n"
                               "30 21 7:3 / /snap/core/17 ro - squashfs /dev/loop3 ro\n"
                               "31 21 7:4 / /mnt/iso ro - iso9660 /dev/loop4 ro\n"
                               "32 21 254:1 /srv/data /srv/bind rw - ext4 /dev/vda1 rw\n"
                               "33 21 254:16 /@home /home rw - btrfs /dev/vdb rw\n"
                               "34 21 254:16 /@data /data rw - btrfs /dev/vdb rw\n"
                               "35 33 254:16 /@home/u/pics /data/pics rw - btrfs /dev/vdb rw\n"
                               "36 21 0:40 / /net/share rw - cifs //server/share rw\n"
                               "37 21 0:41 / /mnt/nfs rw - nfs4 server:/export rw\n"
                               "38 21 0:42 / /mnt/remote\\040box rw - fuse.sshfs user@host: rw\n"
                               "39 21 0:43 / /var/lib/overlay rw - overlay overlay rw\n"
                               "40 29 0:44 / /tmp rw - tmpfs tmpfs rw\n"
                               "41 21 0:45 / /media/ram rw - ramfs none rw\n";

// Ten of the 21 entries remain. Besides system mounts, /srv/bind and /data/pics drop out, as they
// show a subfolder of a device already listed. /home and /data share a device but have separate
// roots, so both stay. /tmp is mounted twice and appears once, in the place of its first entry,
// and the \040 in the remote name is decoded to a space.
TEST(MachineDirInfo, DrivesAreTheDiskMountsInTableOrder) {
    std::vector<std::string> mountPoints;
    for (const CMountTable::CEntry& drive : SelectDrives(CMountTable::Parse(kMountInfo))) {
        mountPoints.push_back(drive.strMountPoint);
    }
    EXPECT_EQ(mountPoints, (std::vector<std::string>{"/", "/boot/efi", "/tmp", "/mnt/iso", "/home",
                                                     "/data", "/net/share", "/mnt/nfs",
                                                     "/mnt/remote box", "/media/ram"}));
}

TEST(MachineDirInfo, ScanMakesOneRootPerDriveWithIndicesFromOne) {
    CMachineDirInfo machine(nullptr, "My Computer", true, true, 4096);
    EXPECT_EQ(machine.ScanDrives(CMountTable::Parse(kMountInfo)), 10);
    // Each drive root counts as one folder; the machine node itself is not included, or this would
    // be 11.
    EXPECT_EQ(machine.GetTotalFolders(), 10u);
    EXPECT_EQ(machine.GetCountedFolders(), 10u);
    for (int i = 0; i < machine.GetChildCount(); ++i) {
        CDirInfo* pDrive = machine.GetChild(i);
        // Indices follow the table order and start at 1, one above the child position.
        EXPECT_EQ(pDrive->GetIndex(), i + 1);
        EXPECT_EQ(pDrive->GetParent(), &machine);
        EXPECT_FALSE(pDrive->IsSelf());
        // The unit given to the machine is handed on to its drives.
        EXPECT_EQ(pDrive->GetAllocUnit(), 4096u);
    }
    EXPECT_EQ(machine.GetChild(0)->GetName(), "/");
    EXPECT_EQ(machine.GetChild(8)->GetPath(), "/mnt/remote box");
    // Scanned once: a second scan lists nothing new.
    EXPECT_EQ(machine.Scan(), 10);
}

TEST(MachineDirInfo, TheRealMachine) {
    CMachineDirInfo machine(nullptr, "My Computer", true, true, ALLOC_UNIT_CLUSTER);
    EXPECT_FALSE(machine.IsFolder());
    EXPECT_EQ(machine.GetKind(), DIK_MACHINE);
    EXPECT_EQ(machine.GetLabel(), "");
    EXPECT_EQ(machine.GetName(), "My Computer");
    // Read separately from the scan below, so the comparison holds as long as the system's mounts
    // do not change in between.
    const std::vector<CMountTable::CEntry> drives = SelectDrives(CMountTable::Read());
    // Has to be fatal, because the loop uses positions in this list to fetch the children.
    ASSERT_EQ(machine.Scan(), static_cast<int>(drives.size()));
    for (size_t i = 0; i < drives.size(); ++i) {
        CDirInfo* pDrive = machine.GetChild(static_cast<int>(i));
        const std::string& strPath = drives[i].strMountPoint;
        EXPECT_EQ(pDrive->GetPath(), strPath);
        EXPECT_EQ(pDrive->GetName(), strPath);
        EXPECT_EQ(pDrive->GetIndex(), static_cast<int>(i) + 1);
        // With ALLOC_UNIT_CLUSTER each drive takes the unit of its own volume: 0 for a compressed
        // one, otherwise its cluster size.
        const uint32_t nUnit = IsCompressedVolume(strPath) ? 0 : GetClusterSize(strPath);
        EXPECT_EQ(pDrive->GetAllocUnit(), nUnit) << strPath;
        const int nKind = pDrive->GetKind();
        // The range check relies on the drive kinds having consecutive values from DIK_FIXED to
        // DIK_REMOVABLE; the unknown kind is tested apart.
        EXPECT_TRUE((nKind >= DIK_FIXED && nKind <= DIK_REMOVABLE) || nKind == DIK_UNKNOWN)
            << strPath << " " << nKind;
        // A label query that failed is not repeated and stays empty.
        const std::string strLabel = pDrive->GetLabel();
        EXPECT_EQ(pDrive->GetLabel(), strLabel);
    }
    // No own-files entry under "My Computer", whatever the option says.
    machine.SetInclMyself(false);
    // Switching off and on again would add an own-files entry to an ordinary root; here the number
    // of children must stay that of the drives.
    machine.SetInclMyself(true);
    EXPECT_EQ(machine.GetChildCount(), static_cast<int>(drives.size()));
    for (int i = 0; i < machine.GetChildCount(); ++i) {
        EXPECT_FALSE(machine.GetChild(i)->IsSelf());
    }
}

TEST(MachineDirInfo, NestedDrivesAreEachCountedOnce) {
    CTempTree tree;
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(tree.Path());
    tree.MakeDir("outer");
    auto result = RunWithPrivateMounts([&] {
        std::string strSkip = MountTmpfs(tree.Sub("outer"), "size=4m");
        if (!strSkip.empty()) {
            return strSkip;
        }
        // The order matters: a file made before its mount would be hidden under it. The inner
        // folder is likewise created inside the outer tmpfs before it is mounted over.
        tree.MakeFile("outer/a", 100);
        tree.MakeDir("outer/inner");
        strSkip = MountTmpfs(tree.Sub("outer/inner"), "size=4m");
        if (!strSkip.empty()) {
            return strSkip;
        }
        tree.MakeFile("outer/inner/b", 20);
        tree.MakeFile("outer/inner/c/d", 3);
        // Only the two test mounts, from the real table of this namespace.
        const CMountTable table = CMountTable::Read();
        std::string strText;
        for (const CMountTable::CEntry& entry : table.GetEntries()) {
            // Leaves out the mounts of the machine itself, whose contents would otherwise enter
            // the totals.
            if (entry.strMountPoint.starts_with(tree.Path())) {
                // Rewrites the entry as a mountinfo line with "/" as its root, so that Parse can
                // read it back. The mount id and the device number are carried over to keep the
                // two mounts apart.
                strText += std::to_string(entry.nMountId) +
                           " 1 0:" + std::to_string(entry.nDevice & 0xFFFFFFFF) + " / " +
                           entry.strMountPoint + " rw - tmpfs tmpfs rw\n";
            }
        }
        CMachineDirInfo machine(nullptr, "My Computer", false, true, 0);
        machine.ScanDrives(CMountTable::Parse(strText));
        // Totals are formed only after ScanDrives has created the drive roots.
        machine.TotalUp(0);
        return std::to_string(machine.GetChildCount()) + " " +
               std::to_string(machine.GetTotalSize(false)) + " " +
               std::to_string(machine.GetTotalFiles());
    });
    ASSERT_CHILD_RAN(result);
    // Two drives, 100 + 20 + 3 = 123 bytes, and the files a, b and d. If the outer drive also went
    // down into the inner one, b and d would count twice, giving 146 bytes and 5 files.
    EXPECT_EQ(*result, "2 123 3");
}

// A root is looked up in the mount table where it really is, also when the
// start folder is a link to it.
TEST(MachineDirInfo, RootReachedThroughALinkHasItsDrivesKind) {
    CTempTree tree;
    tree.MakeDir("mnt");
    tree.MakeLink("lnk", tree.Sub("mnt"));
    auto result = RunWithPrivateMounts([&]() -> std::string {
        const std::string strSkip = MountTmpfs(tree.Sub("mnt"), "size=1m");
        if (!strSkip.empty()) {
            return strSkip;
        }
        // Both nodes are built after the mount, one with the mount point's path and one with the
        // link's. The table lists only the former, so the link must be resolved before the lookup.
        CDirInfo direct(nullptr, tree.Sub("mnt"), true, true, 0);
        CDirInfo linked(nullptr, tree.Sub("lnk"), true, true, 0);
        return std::to_string(direct.GetKind()) + " " + std::to_string(linked.GetKind());
    });
    ASSERT_CHILD_RAN(result);
    EXPECT_EQ(*result, std::to_string(DIK_RAMDISK) + " " + std::to_string(DIK_RAMDISK));
}

// A root of a kind the drives do not name (an overlay) got its own-files
// entry from the scan; turning the option off and on brings it back.
TEST(MachineDirInfo, OwnFilesEntryOfARootOfUnknownKindComesBack) {
    CTempTree tree;
    tree.MakeFile("lower/own", 7);
    tree.MakeFile("lower/sub/f", 3);
    tree.MakeDir("t");
    tree.MakeDir("ov");
    auto result = RunWithPrivateMounts([&]() -> std::string {
        // An overlay needs its upper and work folders on one file system, so both are made inside
        // this tmpfs.
        std::string strSkip = MountTmpfs(tree.Sub("t"), "size=1m");
        if (!strSkip.empty()) {
            return strSkip;
        }
        ::mkdir(tree.Sub("t/upper").c_str(), 0755);
        ::mkdir(tree.Sub("t/work").c_str(), 0755);
        const std::string strOptions = "lowerdir=" + tree.Sub("lower") +
                                       ",upperdir=" + tree.Sub("t/upper") +
                                       ",workdir=" + tree.Sub("t/work");
        // The system may refuse overlays even in a private namespace; that is reported as a skip,
        // not as a wrong result.
        if (::mount("overlay", tree.Sub("ov").c_str(), "overlay", 0, strOptions.c_str()) != 0) {
            return "skip: mounting an overlay failed";
        }
        auto pRoot = TotalledTree(tree.Sub("ov"), true, true, 0);
        std::string str = std::to_string(pRoot->GetKind()) + " " + ChildNames(*pRoot)[0];
        // Takes the "." entry away, which leaves "sub" as the only child.
        pRoot->SetInclMyself(false);
        str += " " + std::to_string(pRoot->GetChildCount());
        pRoot->SetInclMyself(true);
        return str + " " + ChildNames(*pRoot)[0] + " " + std::to_string(pRoot->GetChildCount()) +
               " " + std::to_string(pRoot->GetCountedSize(false));
    });
    ASSERT_CHILD_RAN(result);
    // The kind, then "." as first child, 1 child with the option off, "." again with 2 children
    // once it is back on, and 7 + 3 = 10 bytes. The size shows that the restored entry has its
    // file counted again.
    EXPECT_EQ(*result, std::to_string(DIK_UNKNOWN) + " . 1 . 2 10");
}

} // namespace
