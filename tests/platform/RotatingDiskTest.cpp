// Which disks count as physical rotating ones, in fake sysfs trees: the
// rotational flag counts only for a disk no hypervisor provides, and loop
// and device-mapper devices are what lies below them.

#include "platform/RotatingDisk.h"

#include "support/CTempTree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

// A fake sysfs: block devices under devices/, their links in dev/block/.
class CFakeSys {
public:
    // Only a reference to the tree is kept, so the tree has to outlive this object.
    explicit CFakeSys(const CTempTree& tree) : m_tree(tree) {}

    // A disk at strDir (below devices/) with its rotational flag, vendor and
    // model, known as strDev ("MAJOR:MINOR").
    void Disk(const std::string& strDev, const std::string& strDir, const char* pszRotational,
              const char* pszVendor = nullptr, const char* pszModel = nullptr) {
        Write("sys/devices/" + strDir + "/dev", strDev);
        Write("sys/devices/" + strDir + "/queue/rotational", pszRotational);
        // A vendor must come with a model, if only an empty one: pszModel becomes a std::string
        // with no null check of its own.
        if (pszVendor != nullptr) {
            Write("sys/devices/" + strDir + "/device/vendor", pszVendor);
            Write("sys/devices/" + strDir + "/device/model", pszModel);
        }
        Link(strDev, strDir);
    }
    void Partition(const std::string& strDev, const std::string& strDiskDir,
                   const std::string& strName) {
        // The partition gets no queue/rotational of its own, so the flag has to be found in the
        // folder of the disk above it.
        Write("sys/devices/" + strDiskDir + "/" + strName + "/partition", "1");
        Link(strDev, strDiskDir + "/" + strName);
    }
    // A device over the disks at slaveDirs (device mapper, RAID).
    void Stacked(const std::string& strDev, const std::string& strDir,
                 const std::vector<std::string>& slaveDirs) {
        // The stacked device is flagged rotational itself. Over virtio the expected answer is
        // still false, so it has to come from the slaves and not from this flag.
        Disk(strDev, strDir, "1");
        m_tree.MakeDir("sys/devices/" + strDir + "/slaves");
        for (const std::string& strSlave : slaveDirs) {
            // The link takes the last component of the slave's folder as its name: for kVirtio
            // that is "vda".
            m_tree.MakeLink("sys/devices/" + strDir + "/slaves/" +
                                strSlave.substr(strSlave.rfind('/') + 1),
                            m_tree.Sub("sys/devices/" + strSlave));
        }
    }
    void Loop(const std::string& strDev, const std::string& strDir, const std::string& strBacking) {
        // Flagged rotational like a stacked device, so that only the disk holding the backing file
        // can make the answer false.
        Disk(strDev, strDir, "1");
        Write("sys/devices/" + strDir + "/loop/backing_file", strBacking);
    }
    std::string Root() const { return m_tree.Sub("sys"); }

private:
    void Write(const std::string& strRel, const std::string& strText) {
        // MakeFile goes first because an ofstream creates no missing folders. The stream then
        // replaces the empty content, and the text ends in a newline as sysfs attributes do, so a
        // reader has to cope with it.
        m_tree.MakeFile(strRel, 0);
        std::ofstream(m_tree.Sub(strRel)) << strText << "\n";
    }
    void Link(const std::string& strDev, const std::string& strDir) {
        // Runs once per device, so from the second device of a tree on the folder is already
        // there.
        m_tree.MakeDir("sys/dev/block");
        m_tree.MakeLink("sys/dev/block/" + strDev, m_tree.Sub("sys/devices/" + strDir));
    }

    const CTempTree& m_tree;
};

// A loop device's backing file: its device and its path.
struct CBacking {
    // In the "MAJOR:MINOR" form that Disk takes.
    std::string strDev;
    std::string strPath;
};

// Shared by the physical disk and the emulated ones, so in those cases only vendor and model tell
// them apart.
constexpr const char* kAta = "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda";
constexpr const char* kVirtio = "pci0000:00/0000:00:02.0/virtio1/block/vda";

TEST(RotatingDisk, OnlyAPhysicalRotatingDiskCounts) {
    struct Case {
        const char* pszName;
        // A plain function pointer is enough as long as the lambdas capture nothing; what depends
        // on the running test reaches them through backing.
        void (*fnMake)(CFakeSys& sys, const CBacking& backing);
        bool bRotating;
    };
    const Case cases[] = {
        {"a rotating ATA disk",
         [](CFakeSys& sys, const CBacking&) { sys.Disk("9:0", kAta, "1", "ATA", "WDC WD10"); },
         true},
        {"a partition of it",
         [](CFakeSys& sys, const CBacking&) {
             // Every case is asked about 9:0, so the disk below takes another number and leaves
             // 9:0 to the partition.
             sys.Disk("8:0", kAta, "1", "ATA", "WDC WD10");
             sys.Partition("9:0", kAta, "sda1");
         },
         true},
        {"an SSD", [](CFakeSys& sys, const CBacking&) { sys.Disk("9:0", kAta, "0"); }, false},
        {"virtio, which calls itself rotational",
         [](CFakeSys& sys, const CBacking&) { sys.Disk("9:0", kVirtio, "1", "0x1af4", ""); },
         false},
        {"NVMe",
         [](CFakeSys& sys, const CBacking&) {
             sys.Disk("9:0", "pci0000:00/0000:00:03.0/nvme/nvme0/nvme0n1", "0");
         },
         false},
        {"Xen",
         [](CFakeSys& sys, const CBacking&) { sys.Disk("9:0", "vbd-51712/block/xvda", "1"); },
         false},
        {"a VMware virtual disk",
         [](CFakeSys& sys, const CBacking&) {
             // Vendor and model are padded with blanks to 8 and 16 characters, the fixed widths of
             // SCSI inquiry data, so recognising them must not depend on an exact match without
             // the blanks.
             sys.Disk("9:0", kAta, "1", "VMware  ", "Virtual disk    ");
         },
         false},
        {"a Hyper-V disk",
         [](CFakeSys& sys, const CBacking&) {
             sys.Disk("9:0", kAta, "1", "Msft    ", "Virtual Disk    ");
         },
         false},
        {"a QEMU disk on an emulated ATA bus",
         [](CFakeSys& sys, const CBacking&) { sys.Disk("9:0", kAta, "1", "ATA", "QEMU HARDDISK"); },
         false},
        {"device mapper over virtio",
         [](CFakeSys& sys, const CBacking&) {
             sys.Disk("8:0", kVirtio, "1");
             sys.Stacked("9:0", "virtual/block/dm-0", {kVirtio});
         },
         false},
        {"device mapper over a rotating disk",
         [](CFakeSys& sys, const CBacking&) {
             sys.Disk("8:0", kAta, "1", "ATA", "WDC WD10");
             sys.Stacked("9:0", "virtual/block/dm-0", {kAta});
         },
         true},
        {"a loop device over a file on virtio",
         [](CFakeSys& sys, const CBacking& backing) {
             // The fake disk takes the device number on which the backing file really lies, so
             // that following the file from the loop device ends at this entry of the fake sysfs.
             sys.Disk(backing.strDev, kVirtio, "1");
             sys.Loop("9:0", "virtual/block/loop0", backing.strPath);
         },
         false},
        {"a loop device over a file on a rotating disk",
         [](CFakeSys& sys, const CBacking& backing) {
             sys.Disk(backing.strDev, kAta, "1", "ATA", "WDC WD10");
             sys.Loop("9:0", "virtual/block/loop0", backing.strPath);
         },
         true},
        {"no sysfs entry", [](CFakeSys&, const CBacking&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A fresh tree for each case, since the same device numbers are linked to other folders in
        // the next one.
        CTempTree tree;
        tree.MakeFile("backing", 10);
        struct stat st;
        ASSERT_EQ(::stat(tree.Sub("backing").c_str(), &st), 0);
        CFakeSys sys(tree);
        // Major and minor are written in decimal: a file on major 8, minor 1 gives "8:1".
        c.fnMake(sys, {std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)),
                       tree.Sub("backing")});
        EXPECT_EQ(IsPhysicalRotatingDevice(sys.Root(), 9, 0), c.bRotating);
    }
}

// These two ask the running system and not a fake tree. A path that does not exist gives a plain
// false, just as one with no disk behind it does.
TEST(RotatingDisk, PseudoFileSystemsAreNoRotatingDisks) {
    EXPECT_FALSE(IsOnPhysicalRotatingDisk("/proc"));
    EXPECT_FALSE(IsOnPhysicalRotatingDisk("/no/such/folder"));
}

} // namespace
