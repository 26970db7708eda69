/*
 * Saves through a temporary file in the target's own folder, because rename cannot cross file
 * systems. SaveFileWith settles the real target and its permission bits, then hands over to
 * ReplaceFileWith, where the order matters: the data is synced before the rename, so the name
 * never points at contents not yet on disk.
 */
#include "platform/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

int ReplaceFileWith(const std::string& strFile, std::span<const std::string> pieces, mode_t nMode) {
    const std::string strFolder = FolderOf(strFile);
    // A short name of its own, so that a long file name still leaves room.
    std::string strTemp = strFolder + "/.tormaven-XXXXXX";
    const int fd = ::mkostemp(strTemp.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // mkostemp creates the file with mode 0600, hence the explicit mode. After the first failure
    // the "&&" chain makes no further calls, so errno still belongs to that failure when it is
    // read.
    bool bWritten = ::fchmod(fd, nMode) == 0;
    for (const std::string& strPiece : pieces) {
        bWritten = bWritten && WriteAll(fd, strPiece);
    }
    bWritten = bWritten && ::fsync(fd) == 0;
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
    SyncFolder(strFolder);
    return 0;
}

int SaveFileWith(const std::string& strFile, std::span<const std::string> pieces) {
    std::string strTarget = strFile;
    struct stat st;
    if (::lstat(strFile.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> pResolved(
            ::realpath(strFile.c_str(), nullptr), &std::free);
        if (pResolved != nullptr) {
            strTarget = pResolved.get();
        }
    }
    mode_t nMode = 0666 & ~CurrentUmask();
    if (::stat(strTarget.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        }
        // Drops the file-type bits: 0100644 becomes 0644.
        nMode = st.st_mode & 07777;
    }
    return ReplaceFileWith(strTarget, pieces, nMode);
}
