#include "platform/DriveInfo.h"

#include "platform/ShareReader.h"
#include "platform/VolumeQuery.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// A missing or unreadable flag file makes the extraction fail and so reads as false, which lets
// the caller try a second directory with a plain "||".
bool ReadRemovableFlag(const std::string& strSysDir) {
    std::ifstream in(strSysDir + "/removable");
    int nFlag = 0;
    return (in >> nFlag) && nFlag == 1;
}

// udev writes "\xHH" for bytes that are not allowed in a link name.
std::string DecodeUdevName(const std::string& str) {
    std::string strOut;
    for (size_t i = 0; i < str.size(); ++i) {
        // The bound makes sure both hex digits exist, so a cut-off "\x2" is copied as it stands.
        // "a\x20b" becomes "a b": the step of 3 and the loop's own increment pass the four
        // characters.
        if (str[i] == '\\' && i + 3 < str.size() && str[i + 1] == 'x') {
            strOut += static_cast<char>(std::strtol(str.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            strOut += str[i];
        }
    }
    return strOut;
}

// stat of the mount's source when it is a block device node under /dev.
bool StatBlockSource(const CMountTable::CEntry& entry, struct stat& st) {
    // The prefix is tested first so that a source such as "tmpfs" is never looked up as a relative
    // path. st may be read only after a true result.
    return entry.strSource.starts_with("/dev/") && ::stat(entry.strSource.c_str(), &st) == 0 &&
           S_ISBLK(st.st_mode);
}

} // namespace

std::string ResolveMountPath(const std::string& strPath) {
    if (IsNetworkPath(strPath)) {
        return strPath;
    }
    char* pszReal = ::realpath(strPath.c_str(), nullptr);
    if (pszReal == nullptr) {
        return strPath;
    }
    std::string strReal = pszReal;
    std::free(pszReal);
    return strReal;
}

bool IsRemoteFileSystem(const std::string& strFsType) {
    return strFsType == "nfs" || strFsType == "nfs4" || strFsType == "cifs" ||
           strFsType == "smb3" || strFsType == "sshfs" || strFsType == "fuse.sshfs";
}

DriveType GetDriveTypeOf(const CMountTable::CEntry& entry) {
    const std::string& strType = entry.strFsType;
    // The types must be tested before the device: a CD-ROM has a block device node too and would
    // otherwise come out as removable or fixed.
    if (strType == "tmpfs" || strType == "ramfs") {
        return DRIVE_RAMDISK;
    }
    if (strType == "iso9660" || strType == "udf") {
        return DRIVE_CDROM;
    }
    if (IsRemoteFileSystem(strType)) {
        return DRIVE_REMOTE;
    }
    struct stat st;
    if (!StatBlockSource(entry, st)) {
        return DRIVE_UNKNOWN;
    }
    // A partition has no removable flag of its own; its disk, one level up,
    // has it.
    std::string strSys = "/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" +
                         std::to_string(minor(st.st_rdev));
    // The sysfs entry is a symbolic link, and the kernel follows it before applying "..", so for a
    // partition this reaches the disk's directory. Shortening the path as text would break that.
    bool bRemovable = ReadRemovableFlag(strSys) || ReadRemovableFlag(strSys + "/..");
    return bRemovable ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

DriveType GetDriveType(const std::string& strRoot) {
    CMountTable table = CMountTable::Read();
    const CMountTable::CEntry* pEntry = table.FindByMountPoint(strRoot);
    return pEntry == nullptr ? DRIVE_NO_ROOT_DIR : GetDriveTypeOf(*pEntry);
}

bool GetVolumeLabel(const CMountTable::CEntry& entry, std::string& strLabel) {
    RunVolumeQueryHook(entry.strMountPoint);
    // Both sides are fully resolved before they are compared, since the mount's source may itself
    // be a link, as under /dev/mapper.
    char szSource[PATH_MAX];
    if (!entry.strSource.starts_with("/dev/") ||
        ::realpath(entry.strSource.c_str(), szSource) == nullptr) {
        return false;
    }
    const std::string strDir = "/dev/disk/by-label";
    DIR* pDir = ::opendir(strDir.c_str());
    if (pDir == nullptr) {
        return false;
    }
    bool bFound = false;
    while (struct dirent* pEntry = ::readdir(pDir)) {
        char szTarget[PATH_MAX];
        std::string strLink = strDir + "/" + pEntry->d_name;
        if (pEntry->d_name[0] != '.' && ::realpath(strLink.c_str(), szTarget) != nullptr &&
            std::string(szTarget) == szSource) {
            strLabel = DecodeUdevName(pEntry->d_name);
            bFound = true;
            // Leaves by break so that closedir still runs; strLabel is written only when a link
            // matched.
            break;
        }
    }
    ::closedir(pDir);
    return bFound;
}

namespace {

// The added "/" keeps the match to whole names: "/dev" covers "/dev/shm" but not "/devel". The
// root needs its own case, because "/" + "/" would match no ordinary path.
bool IsAtOrBelow(const std::string& strPath, const std::string& strTop) {
    return strTop == "/" ? strPath.starts_with('/')
                         : strPath == strTop || strPath.starts_with(strTop + "/");
}

bool IsSystemMount(const std::string& strMountPoint) {
    for (const char* pszTop : {"/dev", "/proc", "/sys", "/run"}) {
        if (IsAtOrBelow(strMountPoint, pszTop)) {
            return true;
        }
    }
    return false;
}

bool IsDriveMount(const CMountTable::CEntry& entry) {
    const std::string& strType = entry.strFsType;
    if (entry.strSource.starts_with("/dev/")) {
        return !(strType == "squashfs" && entry.strSource.starts_with("/dev/loop"));
    }
    return IsRemoteFileSystem(strType) || strType == "tmpfs" || strType == "ramfs";
}

} // namespace

std::vector<CMountTable::CEntry> SelectDrives(const CMountTable& table) {
    std::vector<CMountTable::CEntry> drives;
    for (const CMountTable::CEntry& entry : table.GetEntries()) {
        if (IsSystemMount(entry.strMountPoint) || !IsDriveMount(entry)) {
            continue;
        }
        bool bListed = false;
        for (const CMountTable::CEntry& drive : drives) {
            // The same place again, or a part of a file system already
            // listed whole (its data is counted there).
            bListed = drive.strMountPoint == entry.strMountPoint ||
                      (drive.nDevice == entry.nDevice && IsAtOrBelow(entry.strRoot, drive.strRoot));
            if (bListed) {
                break;
            }
        }
        if (!bListed) {
            drives.push_back(entry);
        }
    }
    return drives;
}
