#pragma once

#include "platform/CMountTable.h"

#include <string>
#include <vector>

// What kind of drive a mount is, in the drive-type numbering the engine maps
// to its kind codes.
enum DriveType : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

// tmpfs/ramfs are RAM disks; iso9660/udf CD-ROMs; network file systems
// remote; a block device is removable when its disk's sysfs flag says so,
// fixed otherwise; anything else unknown.
DriveType GetDriveTypeOf(const CMountTable::CEntry& entry);
// The type of the drive mounted at strRoot (a real path, as the mount table
// has it); DRIVE_NO_ROOT_DIR when nothing is mounted there.
DriveType GetDriveType(const std::string& strRoot);

// A path with its symbolic links resolved, for looking it up in the mount
// table; the path as it is when it cannot be resolved. Network paths are
// never resolved locally.
std::string ResolveMountPath(const std::string& strPath);

bool IsRemoteFileSystem(const std::string& strFsType);

// The mounts a user thinks of as drives, in table order: those backed by a
// block device (but not the loop mounts of squashfs packages), network file
// systems, and tmpfs/ramfs; never the system's own mounts under /dev, /proc,
// /sys and /run; one entry per mount point, and no bind mount of a device
// already listed.
std::vector<CMountTable::CEntry> SelectDrives(const CMountTable& table);

// The file-system label of a block-device mount, from udev's by-label links;
// false when it has none or cannot be found.
bool GetVolumeLabel(const CMountTable::CEntry& entry, std::string& strLabel);
