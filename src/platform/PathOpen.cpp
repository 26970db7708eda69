/*
 * Opens and stats local paths of any length. A short path goes to the kernel in one call; a longer
 * one is walked folder by folder with openat, each step relative to the descriptor before it.
 * StatPath reuses that walk and stats the resulting descriptor. Network paths are refused before
 * the file system is touched.
 */
#include "platform/PathOpen.h"

#include "platform/ShareReader.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longest piece handed to one openat call, well below PATH_MAX.
constexpr size_t kMaxPiece = PATH_MAX - 256;

} // namespace

int OpenPath(const std::string& strPath, int nFlags) {
    if (IsNetworkPath(strPath)) {
        errno = EREMOTE;
        return -1;
    }
    if (strPath.size() < kMaxPiece) {
        return ::open(strPath.c_str(), nFlags);
    }
    int fdDir = AT_FDCWD;
    size_t nStart = 0;
    while (strPath.size() - nStart >= kMaxPiece) {
        // Cut the next piece at the last separator that keeps it short enough.
        size_t nCut = strPath.rfind('/', nStart + kMaxPiece);
        // rfind may land before nStart, which means that a single name fills the whole piece and
        // cannot be cut.
        if (nCut == std::string::npos || nCut < nStart) {
            if (fdDir != AT_FDCWD) {
                ::close(fdDir);
            }
            errno = ENAMETOOLONG;
            return -1;
        }
        // A piece that is empty stands for the root the path starts at.
        const std::string strPiece =
            nCut == nStart ? std::string(1, '/') : strPath.substr(nStart, nCut - nStart);
        int fdNext = ::openat(fdDir, strPiece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // close may change errno, so the value from openat is kept first.
        int nErr = errno;
        if (fdDir != AT_FDCWD) {
            ::close(fdDir);
        }
        if (fdNext < 0) {
            errno = nErr;
            return -1;
        }
        fdDir = fdNext;
        // Steps past the separator, since openat ignores fdDir for a path that begins with '/'.
        nStart = nCut + 1;
    }
    int fd = ::openat(fdDir, strPath.c_str() + nStart, nFlags);
    int nErr = errno;
    if (fdDir != AT_FDCWD) {
        ::close(fdDir);
    }
    errno = nErr;
    return fd;
}

bool StatPath(const std::string& strPath, struct stat& st) {
    if (IsNetworkPath(strPath)) {
        errno = EREMOTE;
        return false;
    }
    if (strPath.size() < kMaxPiece) {
        return ::stat(strPath.c_str(), &st) == 0;
    }
    int fd = OpenPath(strPath, O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool bOk = ::fstat(fd, &st) == 0;
    ::close(fd);
    return bOk;
}
