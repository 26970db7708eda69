#include "platform/VolumeQuery.h"

#include "platform/PathOpen.h"
#include "platform/ShareReader.h"

#include <atomic>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// ZFS is not a kernel file system, so <linux/magic.h> does not name it.
constexpr uint64_t kZfsMagic = 0x2FC12FC1;

std::atomic<VolumeQueryHook> g_pQueryHook{nullptr};
std::atomic<NetworkVolumeQuery> g_pNetworkQuery{nullptr};

// Opens the path for metadata queries only.
int OpenForQuery(const std::string& strPath) {
    return OpenPath(strPath, O_PATH | O_CLOEXEC);
}

} // namespace

void SetVolumeQueryHook(VolumeQueryHook pHook) {
    g_pQueryHook.store(pHook);
}

void RunVolumeQueryHook(const std::string& strPath) {
    if (VolumeQueryHook pHook = g_pQueryHook.load()) {
        pHook(strPath);
    }
}

void SetNetworkVolumeQuery(NetworkVolumeQuery pQuery) {
    g_pNetworkQuery.store(pQuery);
}

bool QueryVolumeFigures(const std::string& strPath, CVolumeFigures& figures) {
    RunVolumeQueryHook(strPath);
    if (IsNetworkPath(strPath)) {
        NetworkVolumeQuery pQuery = g_pNetworkQuery.load();
        return pQuery != nullptr && pQuery(strPath, figures);
    }
    int fd = OpenForQuery(strPath);
    if (fd < 0) {
        return false;
    }
    struct statvfs vfs;
    bool bOk = ::fstatvfs(fd, &vfs) == 0;
    ::close(fd);
    if (!bOk) {
        return false;
    }
    figures.nClusterSize = vfs.f_frsize;
    figures.nTotalClusters = vfs.f_blocks;
    figures.nFreeClusters = vfs.f_bavail;
    return true;
}

bool QueryFileSystemType(const std::string& strPath, uint64_t& nType) {
    RunVolumeQueryHook(strPath);
    if (IsNetworkPath(strPath)) {
        return false;
    }
    int fd = OpenForQuery(strPath);
    if (fd < 0) {
        return false;
    }
    struct statfs fs;
    bool bOk = ::fstatfs(fd, &fs) == 0;
    ::close(fd);
    if (bOk) {
        nType = static_cast<uint64_t>(fs.f_type) & 0xFFFFFFFFu;
    }
    return bOk;
}

bool IsCompressingFileSystem(uint64_t nType) {
    return nType == BTRFS_SUPER_MAGIC || nType == kZfsMagic || nType == SQUASHFS_MAGIC ||
           nType == EROFS_SUPER_MAGIC_V1;
}

bool IsMountRoot(const std::string& strPath) {
    // "/" is the root of the file tree even where it is not a mount of its
    // own (inside a chroot, say).
    if (strPath == "/") {
        return true;
    }
    int fd = OpenForQuery(strPath);
    if (fd < 0) {
        return false;
    }
    struct statx stx;
    bool bRoot = false;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT, STATX_INO, &stx) == 0) {
        if (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
            bRoot = (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
        } else {
            // Older kernels: a mount root differs from its parent in device,
            // or is its own parent ("/").
            struct statx parent;
            bRoot = ::statx(fd, "..", AT_NO_AUTOMOUNT, STATX_INO, &parent) == 0 &&
                    (parent.stx_dev_major != stx.stx_dev_major ||
                     parent.stx_dev_minor != stx.stx_dev_minor || parent.stx_ino == stx.stx_ino);
        }
    }
    ::close(fd);
    return bRoot;
}
