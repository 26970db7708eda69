#include "platform/CFolderListing.h"

#include "platform/PathOpen.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Large enough that most folders are read with one call.
constexpr size_t kBufferSize = size_t{64} * 1024;

// A short read is not the end of a folder: the kernel also stops filling
// the buffer when a signal is pending. ext2/3/4 (one magic number) give the
// last record of a folder an offset that no other record can have, the end
// of its hashed order (64-bit hashes, or 32-bit ones for old callers), so
// there the read that would return nothing can be spared.
constexpr uint64_t kEndMarkingFileSystem = EXT4_SUPER_MAGIC;
constexpr int64_t kEndOffsets[] = {INT64_MAX, INT32_MAX};

// The kernel's record layout of getdents64.
struct LinuxDirent64 {
    // d_name is declared with one byte but runs on to its NUL; d_reclen is the distance to the
    // next record.
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// Major number in the high half, minor in the low: device 8:1 becomes 0x800000001, the same form
// the mount table uses.
uint64_t DeviceOf(const struct statx& stx) {
    return (static_cast<uint64_t>(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
}

// Set once openat2 turned out to be missing or refused here.
std::atomic<bool> g_bNoOpenat2{false};

// Opens the sub-folder pszName of nParentFd only on the parent's mount: a
// folder mounted on, also after its parent was listed, fails with EXDEV.
// openat2 checks that while it opens, at no extra cost; without it the
// opened folder is queried once: another device or the mark of a mount's
// root.
int OpenOnSameMount(int nParentFd, const char* pszName, uint64_t nDevice) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    if (!g_bNoOpenat2.load(std::memory_order_relaxed)) {
        struct open_how how = {};
        how.flags = kFlags;
        how.resolve = RESOLVE_NO_XDEV;
        const long fd = ::syscall(SYS_openat2, nParentFd, pszName, &how, sizeof how);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) {
            return static_cast<int>(fd);
        }
    }
    const int fd = ::openat(nParentFd, pszName, kFlags);
    if (fd < 0) {
        return fd;
    }
    // A refusal by a filter of system calls is told from a folder that
    // cannot be opened by the openat that succeeded.
    g_bNoOpenat2.store(true, std::memory_order_relaxed);
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO, &stx) == 0 &&
        (DeviceOf(stx) != nDevice ||
         (stx.stx_attributes_mask & stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)) {
        ::close(fd);
        errno = EXDEV;
        return -1;
    }
    return fd;
}

// The unit of stx_blocks.
constexpr uint64_t kBlockBytes = 512;

bool IsDotOrDotDot(const char* psz) {
    return psz[0] == '.' && (psz[1] == '\0' || (psz[1] == '.' && psz[2] == '\0'));
}

} // namespace

CFolderListing::CFolderListing() : CFolderListing(kBufferSize) {}

// The size is initialised before the buffer that is allocated from it, so the two members must
// stay declared in this order.
CFolderListing::CFolderListing(size_t nBufferBytes)
    : m_nBufferBytes(std::max(nBufferBytes, kMinBufferBytes)), m_pBuffer(new char[m_nBufferBytes]) {
}

CFolderListing::~CFolderListing() {
    Close();
}

bool CFolderListing::OpenAt(int nParentFd, const char* pszName, uint64_t nDevice) {
    Close();
    return Start(OpenOnSameMount(nParentFd, pszName, nDevice), nDevice);
}

bool CFolderListing::OpenPath(const std::string& strPath) {
    Close();
    return Start(::OpenPath(strPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC), 0);
}

bool CFolderListing::Start(int fd, uint64_t nDevice) {
    if (fd < 0) {
        return false;
    }
    m_nDevice = nDevice;
    m_nInode = 0;
    m_bFolderQueried = false;
    m_nFolderAllocated = 0;
    m_fd = fd;
    if (nDevice == 0) {
        struct statx stx;
        if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BLOCKS, &stx) != 0) {
            const int nErr = errno;
            ::close(fd);
            m_fd = -1;
            errno = nErr;
            return false;
        }
        m_nDevice = DeviceOf(stx);
        TakeFolderStat(stx);
    }
    m_bIncomplete = false;
    m_bMarksEnd = MarksTheEnd(fd, m_nDevice);
    m_nFilled = 0;
    m_nPos = 0;
    m_nLastOffset = 0;
    m_bEnd = false;
    return true;
}

void CFolderListing::TakeFolderStat(const struct statx& stx) {
    m_bFolderQueried = true;
    m_nInode = stx.stx_ino;
    m_nFolderAllocated = (stx.stx_mask & STATX_BLOCKS) != 0 ? stx.stx_blocks * kBlockBytes : 0;
}

bool CFolderListing::QueryFolder() {
    struct statx stx;
    if (m_fd < 0 || ::statx(m_fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BLOCKS, &stx) != 0) {
        return false;
    }
    TakeFolderStat(stx);
    return true;
}

uint64_t CFolderListing::QueryInode() {
    if (!m_bFolderQueried) {
        QueryFolder();
    }
    return m_nInode;
}

uint64_t CFolderListing::QueryFolderAllocated() {
    if (m_fd < 0 || (!m_bFolderQueried && !QueryFolder())) {
        return 0;
    }
    return m_nFolderAllocated;
}

bool CFolderListing::MarksTheEnd(int fd, uint64_t nDevice) {
    if (!m_bCheckedMarks || nDevice != m_nCheckedDevice) {
        struct statfs fs;
        m_bCheckedMarks = true;
        m_nCheckedDevice = nDevice;
        m_bDeviceMarksEnd = ::fstatfs(fd, &fs) == 0 && (static_cast<uint64_t>(fs.f_type) &
                                                        0xFFFFFFFFu) == kEndMarkingFileSystem;
    }
    return m_bDeviceMarksEnd;
}

bool CFolderListing::ReachedTheEndMark() const {
    if (!m_bMarksEnd || m_nFilled == 0) {
        return false;
    }
    for (int64_t nEnd : kEndOffsets) {
        if (m_nLastOffset == nEnd) {
            return true;
        }
    }
    return false;
}

bool CFolderListing::Next(CFolderEntry& entry) {
    while (!m_bEnd) {
        if (m_nPos >= m_nFilled) {
            if (ReachedTheEndMark()) {
                m_bEnd = true;
                return false;
            }
            long n = ::syscall(SYS_getdents64, m_fd, m_pBuffer.get(), m_nBufferBytes);
            if (n <= 0) {
                m_bIncomplete = m_bIncomplete || n < 0;
                m_bEnd = true;
                return false;
            }
            m_nFilled = n;
            m_nPos = 0;
        }
        auto* pRecord = reinterpret_cast<LinuxDirent64*>(m_pBuffer.get() + m_nPos);
        m_nPos += pRecord->d_reclen;
        m_nLastOffset = pRecord->d_off;
        const char* pszName =
            m_pBuffer.get() + m_nPos - pRecord->d_reclen + offsetof(LinuxDirent64, d_name);
        // "." and "..", and sub-folders whose type the listing gives when
        // they need no query, are folders without a statx.
        entry = CFolderEntry();
        entry.strName = pszName;
        if (IsDotOrDotDot(pszName) || (!m_bStatFolders && pRecord->d_type == DT_DIR)) {
            entry.bFolder = true;
            return true;
        }
        struct statx stx;
        if (::statx(m_fd, pszName, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC,
                    STATX_TYPE | STATX_SIZE | STATX_BLOCKS | STATX_NLINK | STATX_INO, &stx) != 0) {
            if (errno == ENOENT) {
                continue; // vanished since the read
            }
            // Listed but not examinable (the folder cannot be searched):
            // counted from its listing type, with nothing more known.
            m_bIncomplete = true;
            entry.bFolder = pRecord->d_type == DT_DIR;
            entry.bLink = pRecord->d_type == DT_LNK;
            return true;
        }
        entry.bFolder = S_ISDIR(stx.stx_mode);
        entry.nDevice = DeviceOf(stx);
        entry.nInode = stx.stx_ino;
        entry.bMountPoint =
            entry.bFolder &&
            (entry.nDevice != m_nDevice ||
             (stx.stx_attributes_mask & stx.stx_attributes & STATX_ATTR_MOUNT_ROOT));
        entry.bLink = S_ISLNK(stx.stx_mode);
        if (!entry.bFolder) {
            entry.nSize = stx.stx_size;
            entry.bAllocatedKnown = (stx.stx_mask & STATX_BLOCKS) != 0;
            entry.nAllocated = entry.bAllocatedKnown ? stx.stx_blocks * kBlockBytes : 0;
            entry.nLinks = (stx.stx_mask & STATX_NLINK) != 0 ? stx.stx_nlink : 1;
        }
        return true;
    }
    return false;
}

int CFolderListing::DetachFd() {
    // Clearing m_fd keeps a later Close from closing the caller's descriptor; entries still
    // buffered are dropped, as Next now returns false.
    int fd = m_fd;
    m_fd = -1;
    m_bEnd = true;
    return fd;
}

// Can be called repeatedly. m_bIncomplete is left as it is, so it can still be asked after
// closing; Start clears it.
void CFolderListing::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_bEnd = true;
}
