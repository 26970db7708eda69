#include "platform/FileReplace.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// The new file's name: this prefix and the six characters mkostemp adds.
constexpr std::string_view kTempPrefix = ".tormaven-";
constexpr size_t kTempSuffixLength = 6;
// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// A new file unchanged for this long is no longer being written.
constexpr time_t kLeftoverSeconds = 60;

// A short write goes on from nDone. A write of zero bytes sets errno itself, since the caller
// reports errno and would otherwise pick up a stale value.
bool WriteAll(int fd, const std::string& str) {
    size_t nDone = 0;
    while (nDone < str.size()) {
        const ssize_t n = ::write(fd, str.data() + nDone, str.size() - nDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

// The writer of pieces held in memory.
FileContentWriter PiecesWriter(std::span<const std::string> pieces) {
    return [pieces](int fd) {
        for (const std::string& strPiece : pieces) {
            if (!WriteAll(fd, strPiece)) {
                return errno;
            }
        }
        return 0;
    };
}

// Runs the writer; false with errno set when it failed.
bool WriteWith(int fd, const FileContentWriter& fnWrite) {
    const int nError = fnWrite(fd);
    if (nError != 0) {
        errno = nError;
        return false;
    }
    return true;
}

std::string FolderOf(const std::string& strFile) {
    const size_t nSlash = strFile.rfind('/');
    if (nSlash == std::string::npos) {
        return ".";
    }
    return nSlash == 0 ? "/" : strFile.substr(0, nSlash);
}

// Returns nothing: the rename has already happened by then, so a failure here does not turn the
// save into an error.
void SyncFolder(const std::string& strFolder) {
    const int fd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The umask, which can only be read by setting it.
mode_t CurrentUmask() {
    const mode_t nMask = ::umask(022);
    ::umask(nMask);
    return nMask;
}

// The text of the symbolic link strLink; false (errno set) on failure.
bool ReadLink(const std::string& strLink, std::string& strText) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(strLink.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            strText.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The first name along strFile's chain of symbolic links that is no link:
// a file, or a name that does not exist yet. 0, or the errno of the failure.
int FollowLinks(const std::string& strFile, std::string& strTarget) {
    strTarget = strFile;
    for (int nLinks = 0; nLinks <= kMaxLinks; ++nLinks) {
        struct stat st;
        if (::lstat(strTarget.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return 0;
        }
        std::string strText;
        if (!ReadLink(strTarget, strText)) {
            return errno;
        }
        if (strText.starts_with('/')) {
            strTarget = strText;
        } else {
            const std::string strFolder = FolderOf(strTarget);
            strTarget = (strFolder == "/" ? strFolder : strFolder + "/") + strText;
        }
    }
    return ELOOP;
}

// What a name leads to: the path to write and, when something is there,
// what it is.
struct Target {
    std::string strPath;
    bool bExists = false;
    struct stat st = {};
};

int FindTarget(const std::string& strFile, Target& target) {
    const int nError = FollowLinks(strFile, target.strPath);
    if (nError != 0) {
        return nError;
    }
    if (::lstat(target.strPath.c_str(), &target.st) == 0) {
        target.bExists = true;
        return 0;
    }
    if (errno != ENOENT) {
        return errno;
    }
    // A link that the kernel resolves without a path (/dev/stdout, when
    // standard output is a pipe or a socket) leads to a file all the same.
    if (::stat(strFile.c_str(), &target.st) == 0) {
        if (S_ISREG(target.st.st_mode)) {
            return ENOENT;
        }
        target.strPath = strFile;
        target.bExists = true;
    }
    return 0;
}

// 0 when the user may write the file; a file without any write permission
// bit is taken as read-only also for root, who may write every file.
int CheckWritable(const Target& target) {
    if ((target.st.st_mode & 0222) == 0) {
        return EACCES;
    }
    if (::faccessat(AT_FDCWD, target.strPath.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno;
    }
    return 0;
}

bool IsLeftoverName(std::string_view strName) {
    if (strName.size() != kTempPrefix.size() + kTempSuffixLength ||
        !strName.starts_with(kTempPrefix)) {
        return false;
    }
    for (const char c : strName.substr(kTempPrefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// Removes the new files of killed writers from the folder: regular files
// of this user, named as mkostemp names them here, unchanged for over a
// minute (a writer still at work changes its file all the time).
void RemoveLeftovers(const std::string& strFolder) {
    DIR* pDir = ::opendir(strFolder.c_str());
    if (pDir == nullptr) {
        return;
    }
    const time_t nNow = ::time(nullptr);
    const uid_t nUser = ::geteuid();
    while (const struct dirent* pEntry = ::readdir(pDir)) {
        struct stat st;
        if (IsLeftoverName(pEntry->d_name) &&
            ::fstatat(::dirfd(pDir), pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == nUser && nNow - st.st_mtime > kLeftoverSeconds) {
            ::unlinkat(::dirfd(pDir), pEntry->d_name, 0);
        }
    }
    ::closedir(pDir);
}

// A new file beside strFile, open for writing; -1 (errno set) on failure.
int MakeNewFileBeside(const std::string& strFile, std::string& strTemp) {
    // A short name of its own, so that a long file name still leaves room.
    strTemp = FolderOf(strFile) + "/" + std::string(kTempPrefix) + "XXXXXX";
    return ::mkostemp(strTemp.data(), O_CLOEXEC);
}

// Writes the file's bytes into the new file fd, then renames it over strFile.
int WriteAndRename(int fd, const std::string& strTemp, const std::string& strFile,
                   const FileContentWriter& fnWrite, mode_t nMode) {
    const bool bWritten = ::fchmod(fd, nMode) == 0 && WriteWith(fd, fnWrite) && ::fsync(fd) == 0;
    int nError = bWritten ? 0 : errno;
    if (::close(fd) != 0 && nError == 0) {
        nError = errno;
    }
    if (nError == 0 && ::rename(strTemp.c_str(), strFile.c_str()) != 0) {
        nError = errno;
    }
    if (nError != 0) {
        ::unlink(strTemp.c_str());
        return nError;
    }
    const std::string strFolder = FolderOf(strFile);
    SyncFolder(strFolder);
    RemoveLeftovers(strFolder);
    return 0;
}

// Writes the file itself, once it is checked to be the regular file the
// user may write that target found.
int WriteInPlace(const Target& target, const FileContentWriter& fnWrite) {
    const int fd =
        ::open(target.strPath.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    struct stat st;
    const bool bChecked = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          st.st_dev == target.st.st_dev && st.st_ino == target.st.st_ino &&
                          (st.st_mode & 0222) != 0;
    int nError = 0;
    if (!bChecked) {
        // Something else took the file's place since it was checked.
        nError = EAGAIN;
    } else if (::ftruncate(fd, 0) != 0 || !WriteWith(fd, fnWrite) || ::fsync(fd) != 0) {
        nError = errno;
    }
    if (::close(fd) != 0 && nError == 0) {
        nError = errno;
    }
    return nError;
}

// A descriptor of this process that is the socket st describes (the
// kernel's link /dev/stdout names one), or one connected to the socket at
// strPath; -1 (errno set) when there is neither.
int OpenSocket(const std::string& strPath, const struct stat& st) {
    if (DIR* pDir = ::opendir("/proc/self/fd")) {
        int fdFound = -1;
        while (const struct dirent* pEntry = ::readdir(pDir)) {
            char* pszEnd = nullptr;
            const long nFd = std::strtol(pEntry->d_name, &pszEnd, 10);
            const int fd = static_cast<int>(nFd);
            struct stat stOpen;
            if (*pszEnd == '\0' && pszEnd != pEntry->d_name && fd == nFd && fd != ::dirfd(pDir) &&
                ::fstat(fd, &stOpen) == 0 && S_ISSOCK(stOpen.st_mode) &&
                stOpen.st_dev == st.st_dev && stOpen.st_ino == st.st_ino) {
                fdFound = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
                break;
            }
        }
        ::closedir(pDir);
        if (fdFound >= 0) {
            return fdFound;
        }
    }
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (strPath.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, strPath.c_str(), strPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) != 0) {
        const int nError = errno;
        ::close(fd);
        errno = nError;
        return -1;
    }
    return fd;
}

// Writes the file's bytes straight into the FIFO, socket or character
// device of target. A reader that went away fails the write (EPIPE)
// instead of ending the process with SIGPIPE.
int WriteDirectly(const Target& target, const FileContentWriter& fnWrite) {
    const int fd = S_ISSOCK(target.st.st_mode)
                       ? OpenSocket(target.strPath, target.st)
                       : ::open(target.strPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    struct stat st;
    int nError = 0;
    if (::fstat(fd, &st) != 0) {
        nError = errno;
    } else if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) && !S_ISCHR(st.st_mode)) {
        nError = EAGAIN;
    } else {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigset_t saved;
        sigset_t pending;
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
        const bool bWasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
        if (!WriteWith(fd, fnWrite)) {
            nError = errno;
        }
        const struct timespec noWait = {};
        if (!bWasPending && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
            ::sigtimedwait(&pipeSignal, nullptr, &noWait);
        }
        ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
    if (::close(fd) != 0 && nError == 0) {
        nError = errno;
    }
    return nError;
}

} // namespace

int ReplaceFileWithWriter(const std::string& strFile, const FileContentWriter& fnWrite,
                          mode_t nMode) {
    Target target;
    int nError = FindTarget(strFile, target);
    if (nError == 0 && target.bExists) {
        nError = S_ISDIR(target.st.st_mode)    ? EISDIR
                 : !S_ISREG(target.st.st_mode) ? EINVAL
                                               : CheckWritable(target);
    }
    if (nError != 0) {
        return nError;
    }
    std::string strTemp;
    const int fd = MakeNewFileBeside(target.strPath, strTemp);
    if (fd < 0) {
        return errno;
    }
    return WriteAndRename(fd, strTemp, target.strPath, fnWrite, nMode);
}

int SaveFileWithWriter(const std::string& strFile, const FileContentWriter& fnWrite) {
    Target target;
    const int nError = FindTarget(strFile, target);
    if (nError != 0) {
        return nError;
    }
    mode_t nMode = 0666 & ~CurrentUmask();
    if (target.bExists) {
        const mode_t nType = target.st.st_mode & S_IFMT;
        if (nType == S_IFDIR) {
            return EISDIR;
        }
        if (nType == S_IFBLK) {
            return ENOTSUP;
        }
        if (nType == S_IFIFO || nType == S_IFSOCK || nType == S_IFCHR) {
            return WriteDirectly(target, fnWrite);
        }
        if (const int nNotWritable = CheckWritable(target); nNotWritable != 0) {
            return nNotWritable;
        }
        nMode = target.st.st_mode & 07777;
    }
    std::string strTemp;
    const int fd = MakeNewFileBeside(target.strPath, strTemp);
    if (fd < 0) {
        if (target.bExists && (errno == EACCES || errno == EPERM)) {
            return WriteInPlace(target, fnWrite);
        }
        return errno;
    }
    return WriteAndRename(fd, strTemp, target.strPath, fnWrite, nMode);
}

int ReplaceFileWith(const std::string& strFile, std::span<const std::string> pieces, mode_t nMode) {
    return ReplaceFileWithWriter(strFile, PiecesWriter(pieces), nMode);
}

int SaveFileWith(const std::string& strFile, std::span<const std::string> pieces) {
    return SaveFileWithWriter(strFile, PiecesWriter(pieces));
}
