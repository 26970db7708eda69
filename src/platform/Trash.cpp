/*
 * Moves a folder to the trash by renaming it, never by copying. MoveToTrash first turns away what
 * cannot be moved (network paths, read-only file systems, folders with mounts on or below them),
 * then tries the home trash if it is on the folder's device, and after that the trash at the top
 * of the folder's mount. MoveInto does the work for either one: it writes the information file,
 * then renames the folder under the same name. The steps work relative to open descriptors, and
 * the helpers that open trash folders report failure through errno, which callers read at once.
 */
#include "platform/Trash.h"

#include "platform/CMountTable.h"
#include "platform/FileUri.h"
#include "platform/PathOpen.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr const char kInfoSuffix[] = ".trashinfo";
constexpr size_t kNameMax = 255;
// Names tried in one trash before it counts as unusable.
constexpr int kMaxCandidates = 10000;

// Super-block magic numbers of the network file systems.
constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;

class CFd {
public:
    // Takes over the descriptor and closes it at scope end; a negative value stands for none, so
    // the result of a failed open can be passed straight in. Copying is barred because two owners
    // would close the same number twice.
    explicit CFd(int fd = -1) : m_fd(fd) {}
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    ~CFd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

CTrashResult Failure(TrashFailure nFailure, int nErrno = 0) {
    CTrashResult result;
    result.nFailure = nFailure;
    result.nErrno = nErrno;
    return result;
}

TrashFailure FailureOfErrno(int nErrno) {
    switch (nErrno) {
    case EROFS:
        return TrashFailure::kReadOnly;
    case EACCES:
    case EPERM:
        return TrashFailure::kNotAllowed;
    case EBUSY:
        return TrashFailure::kMountBelow;
    case ENOENT:
    case ENOTDIR:
        return TrashFailure::kGone;
    default:
        return TrashFailure::kOther;
    }
}

// Asks the kernel for the path of an open descriptor, which has the links resolved. A result that
// fills the buffer may be cut short, so it counts as a failure and gives empty text.
std::string ReadFdPath(int fd) {
    char szBuffer[PATH_MAX];
    const std::string strLink = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(strLink.c_str(), szBuffer, sizeof(szBuffer));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(szBuffer)) {
        return std::string();
    }
    return std::string(szBuffer, static_cast<size_t>(n));
}

bool IsAtOrBelow(const std::string& strPath, const std::string& strTop) {
    // The root needs its own case, as appending a separator would give "//". Elsewhere the
    // separator keeps "/mnt/ab" from counting as below "/mnt/a".
    if (strTop == "/") {
        return strPath.starts_with('/');
    }
    return strPath == strTop || strPath.starts_with(strTop + "/");
}

std::string DeletionDate(std::time_t now) {
    struct tm tmLocal {};
    ::localtime_r(&now, &tmLocal);
    char szDate[32];
    std::strftime(szDate, sizeof(szDate), "%Y-%m-%dT%H:%M:%S", &tmLocal);
    return szDate;
}

// A folder of the trash made when missing (mode 0700) and opened; -1 with
// errno set when it cannot be, or is a link or no folder.
int OpenOrMakeDir(int nDirFd, const char* pszName) {
    // EEXIST is no failure here: whatever has the name is left to the open below, whose flags
    // refuse links and plain files.
    if (::mkdirat(nDirFd, pszName, 0700) != 0 && errno != EEXIST) {
        return -1;
    }
    return ::openat(nDirFd, pszName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool WriteAll(int fd, const std::string& strText) {
    size_t nDone = 0;
    while (nDone < strText.size()) {
        // A write may take only part of the text, so the loop goes on from the bytes already done,
        // and an interrupted call is repeated.
        const ssize_t n = ::write(fd, strText.data() + nDone, strText.size() - nDone);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

// The name tried in the trash the n-th time (from 1): the folder's own,
// then with ".n" after it, cut so that the information file's name fits.
std::string CandidateName(const std::string& strName, int n) {
    const std::string strSuffix = n == 1 ? std::string() : "." + std::to_string(n);
    // The information suffix takes 10 bytes, so the first try has room for 245 and the try ".2"
    // for 243. A name of 250 bytes is thus cut to 245, then to 243 plus ".2".
    const size_t nRoom = kNameMax - (sizeof(kInfoSuffix) - 1) - strSuffix.size();
    return strName.substr(0, nRoom) + strSuffix;
}

// Without a result the attempt has moved nothing and left no information file, so the caller may
// try another trash.
struct CAttempt {
    std::optional<CTrashResult> result; // set when done, success or failure
    bool bOtherMount = false;           // the trash is on another mount
};

// Moves strName in nParentFd into the trash folder strTrash (open as
// nTrashFd), whose information files name the folder as strInfoPath.
CAttempt MoveInto(int nParentFd, const std::string& strName, const std::string& strTrash,
                  int nTrashFd, const std::string& strInfoPath, std::time_t now) {
    CAttempt attempt;
    CFd filesFd(OpenOrMakeDir(nTrashFd, "files"));
    if (!filesFd.IsOpen()) {
        attempt.result =
            Failure(errno == EROFS ? TrashFailure::kReadOnly : TrashFailure::kNoTrash, errno);
        return attempt;
    }
    CFd infoFd(OpenOrMakeDir(nTrashFd, "info"));
    if (!infoFd.IsOpen()) {
        attempt.result =
            Failure(errno == EROFS ? TrashFailure::kReadOnly : TrashFailure::kNoTrash, errno);
        return attempt;
    }
    // The text records where the folder came from and does not depend on the candidate name, so
    // one text serves every try.
    const std::string strInfo = "[Trash Info]\nPath=" + PercentEncodePath(strInfoPath) +
                                "\nDeletionDate=" + DeletionDate(now) + "\n";
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const std::string strCandidate = CandidateName(strName, n);
        const std::string strInfoName = strCandidate + kInfoSuffix;
        // O_EXCL makes creating the information file the claim on the name: of two programs trying
        // the same one, only one succeeds and the other takes the next number.
        const int fd = ::openat(infoFd.Get(), strInfoName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            attempt.result =
                Failure(errno == EROFS ? TrashFailure::kReadOnly : TrashFailure::kNoTrash, errno);
            return attempt;
        }
        const bool bWritten = WriteAll(fd, strInfo);
        // Kept because the close that follows may change errno.
        const int nWriteErrno = errno;
        const bool bClosed = ::close(fd) == 0;
        // Some file systems report a failed write only at close, so both results count. The
        // incomplete file is removed before giving up.
        if (!bWritten || !bClosed) {
            ::unlinkat(infoFd.Get(), strInfoName.c_str(), 0);
            attempt.result = Failure(TrashFailure::kNoTrash, bWritten ? errno : nWriteErrno);
            return attempt;
        }
        // A plain rename would silently replace an empty folder of that name; RENAME_NOREPLACE
        // makes it fail with EEXIST instead.
        if (::renameat2(nParentFd, strName.c_str(), filesFd.Get(), strCandidate.c_str(),
                        RENAME_NOREPLACE) == 0) {
            CTrashResult result;
            result.strTrashedPath = strTrash + "/files/" + strCandidate;
            result.strInfoPath = strTrash + "/info/" + strInfoName;
            attempt.result = result;
            return attempt;
        }
        // Saved before unlinkat can overwrite it. The information file goes on every failed
        // rename, as it would describe a folder that is not in the trash.
        const int nErrno = errno;
        ::unlinkat(infoFd.Get(), strInfoName.c_str(), 0);
        if (nErrno == EEXIST || nErrno == ENOTEMPTY) {
            continue;
        }
        // The result stays unset here, which tells the caller that another trash may still work.
        if (nErrno == EXDEV) {
            attempt.bOtherMount = true;
            return attempt;
        }
        attempt.result = Failure(FailureOfErrno(nErrno), nErrno);
        return attempt;
    }
    attempt.result = Failure(TrashFailure::kNoTrash, EEXIST);
    return attempt;
}

// The top-directory trash of the file system mounted at strTop, opened;
// its path in strTrash. -1 with errno set when there is none and none can
// be made.
int OpenTopTrash(const std::string& strTop, std::string& strTrash) {
    CFd topFd(OpenPath(strTop, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!topFd.IsOpen()) {
        return -1;
    }
    const uid_t uid = ::getuid();
    const std::string strUid = std::to_string(uid);
    // Empty for the root, so that the paths built from it start with one separator.
    const std::string strBase = strTop == "/" ? std::string() : strTop;
    struct stat st {};
    // A shared ".Trash" is used only if it is a real folder, not a link, and has the sticky bit,
    // which keeps users from removing each other's entries.
    if (::fstatat(topFd.Get(), ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX) != 0) {
        CFd sharedFd(
            ::openat(topFd.Get(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sharedFd.IsOpen()) {
            const int fd = OpenOrMakeDir(sharedFd.Get(), strUid.c_str());
            struct stat stOwn {};
            // The user's subfolder must belong to the user; otherwise the search falls through to
            // ".Trash-uid" below.
            if (fd >= 0 && ::fstat(fd, &stOwn) == 0 && stOwn.st_uid == uid) {
                strTrash = strBase + "/.Trash/" + strUid;
                return fd;
            }
            if (fd >= 0) {
                ::close(fd);
            } else if (errno == EROFS) {
                return -1;
            }
        }
    }
    const std::string strOwn = ".Trash-" + strUid;
    const int fd = OpenOrMakeDir(topFd.Get(), strOwn.c_str());
    if (fd < 0) {
        return -1;
    }
    struct stat stOwn {};
    if (::fstat(fd, &stOwn) != 0 || stOwn.st_uid != uid) {
        ::close(fd);
        // Set by hand because a successful fstat leaves no error for a wrong owner, and the caller
        // picks its failure from errno.
        errno = EPERM;
        return -1;
    }
    strTrash = strBase + "/" + strOwn;
    return fd;
}

// The nearest existing folder at or above strPath, by stat.
bool StatNearestExisting(std::string strPath, struct stat& st) {
    // Cuts one name per round until something exists. Folders made later would land on that one's
    // device, so a trash not yet created can be judged too. The root is answered inside the loop,
    // since cutting it again would leave "/" and never end.
    while (!strPath.empty()) {
        if (StatPath(strPath, st)) {
            return true;
        }
        const size_t nSlash = strPath.rfind('/');
        if (nSlash == std::string::npos) {
            return false;
        }
        strPath.resize(nSlash == 0 ? 1 : nSlash);
        if (strPath == "/") {
            return StatPath(strPath, st);
        }
    }
    return false;
}

// Makes the home trash's folders where missing; -1 with errno when it
// cannot be opened.
int OpenHomeTrash(const std::string& strTrash) {
    const size_t nSlash = strTrash.rfind('/');
    std::string strDataHome = strTrash.substr(0, nSlash == 0 ? 1 : nSlash);
    // Make the data home folder and those above it where missing.
    for (size_t nPos = 1; nPos <= strDataHome.size(); ++nPos) {
        // Each prefix ending before a separator or at the end is made in turn: "/a/b" gives "/a",
        // then "/a/b".
        if (nPos == strDataHome.size() || strDataHome[nPos] == '/') {
            const std::string strPart = strDataHome.substr(0, nPos);
            if (::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST) {
                return -1;
            }
        }
    }
    CFd dataFd(OpenPath(strDataHome, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dataFd.IsOpen()) {
        return -1;
    }
    return OpenOrMakeDir(dataFd.Get(), "Trash");
}

} // namespace

// A relative XDG_DATA_HOME is ignored, and a missing or relative HOME counts as the root. Trailing
// separators go first, so "/data//" gives "/data/Trash".
std::string HomeTrashPath() {
    const char* pszDataHome = std::getenv("XDG_DATA_HOME");
    if (pszDataHome != nullptr && pszDataHome[0] == '/') {
        std::string strDataHome = pszDataHome;
        while (strDataHome.size() > 1 && strDataHome.back() == '/') {
            strDataHome.pop_back();
        }
        return strDataHome == "/" ? "/Trash" : strDataHome + "/Trash";
    }
    const char* pszHome = std::getenv("HOME");
    std::string strHome = pszHome != nullptr && pszHome[0] == '/' ? pszHome : "/";
    while (strHome.size() > 1 && strHome.back() == '/') {
        strHome.pop_back();
    }
    return (strHome == "/" ? std::string() : strHome) + "/.local/share/Trash";
}

CTrashResult MoveToTrash(const std::string& strPath, std::time_t now) {
    if (strPath.starts_with("//")) {
        return Failure(TrashFailure::kNetwork);
    }
    std::string strClean = strPath;
    // Without this, "/a/b/" would yield an empty name instead of "b".
    while (strClean.size() > 1 && strClean.back() == '/') {
        strClean.pop_back();
    }
    if (!strClean.starts_with('/')) {
        return Failure(TrashFailure::kGone, ENOENT);
    }
    if (strClean == "/") {
        return Failure(TrashFailure::kMountBelow);
    }
    const size_t nSlash = strClean.rfind('/');
    const std::string strParent = nSlash == 0 ? "/" : strClean.substr(0, nSlash);
    const std::string strName = strClean.substr(nSlash + 1);
    if (strName == "." || strName == "..") {
        return Failure(TrashFailure::kGone, EINVAL);
    }

    CFd parentFd(OpenPath(strParent, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd.IsOpen()) {
        return Failure(FailureOfErrno(errno), errno);
    }
    // O_PATH needs no read permission on the folder itself, and O_NOFOLLOW refuses a link as the
    // last name, while links in the parent's path are followed.
    CFd folderFd(
        ::openat(parentFd.Get(), strName.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folderFd.IsOpen()) {
        return Failure(TrashFailure::kGone, errno);
    }
    struct stat stParent {};
    struct stat stFolder {};
    if (::fstat(parentFd.Get(), &stParent) != 0 || ::fstat(folderFd.Get(), &stFolder) != 0) {
        return Failure(TrashFailure::kGone, errno);
    }
    struct statfs fs {};
    if (::fstatfs(folderFd.Get(), &fs) == 0) {
        const long nType = static_cast<long>(fs.f_type);
        if (nType == kNfsMagic || nType == kSmbMagic || nType == kCifsMagic ||
            nType == kSmb2Magic) {
            return Failure(TrashFailure::kNetwork);
        }
    }
    struct statvfs vfs {};
    if (::fstatvfs(folderFd.Get(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) {
        return Failure(TrashFailure::kReadOnly, EROFS);
    }
    // A device other than the parent's counts as a mount at the folder itself.
    if (stFolder.st_dev != stParent.st_dev) {
        return Failure(TrashFailure::kMountBelow);
    }

    // The mounts: none may lie on or below the folder, and the one holding
    // it is the file system whose top may hold a trash.
    const std::string strReal = ReadFdPath(folderFd.Get());
    if (strReal.empty()) {
        return Failure(TrashFailure::kOther, errno);
    }
    const CMountTable table = CMountTable::Read();
    std::string strTop;
    for (const CMountTable::CEntry& entry : table.GetEntries()) {
        if (IsAtOrBelow(entry.strMountPoint, strReal)) {
            return Failure(TrashFailure::kMountBelow);
        }
        // The longest mount point wins: for "/mnt/usb/a", "/mnt/usb" beats "/". Between equal ones
        // the later entry is taken.
        if (IsAtOrBelow(strReal, entry.strMountPoint) &&
            entry.strMountPoint.size() >= strTop.size()) {
            strTop = entry.strMountPoint;
        }
    }

    const std::string strHomeTrash = HomeTrashPath();
    struct stat stHome {};
    // A rename cannot cross file systems, so the home trash is tried only on the folder's own
    // device.
    if (StatNearestExisting(strHomeTrash, stHome) && stHome.st_dev == stFolder.st_dev) {
        CFd trashFd(OpenHomeTrash(strHomeTrash));
        if (trashFd.IsOpen()) {
            CAttempt attempt =
                MoveInto(parentFd.Get(), strName, strHomeTrash, trashFd.Get(), strClean, now);
            // Success and failure both end here. Only a rename refused with EXDEV goes on to the
            // top trash, as two mounts of one file system share a device number yet allow no
            // rename between them.
            if (attempt.result) {
                return *attempt.result;
            }
        }
    }
    if (strTop.empty()) {
        return Failure(TrashFailure::kNoTrash);
    }
    std::string strTrash;
    CFd trashFd(OpenTopTrash(strTop, strTrash));
    if (!trashFd.IsOpen()) {
        return Failure(errno == EROFS ? TrashFailure::kReadOnly : TrashFailure::kNoTrash, errno);
    }
    // Information files in a top trash hold paths relative to the mount: "/mnt/usb/docs/a" under
    // "/mnt/usb" becomes "docs/a". The folder cannot equal strTop, since the loop above has
    // already returned for a mount at the folder.
    const std::string strRelative =
        strTop == "/" ? strReal.substr(1) : strReal.substr(strTop.size() + 1);
    CAttempt attempt = MoveInto(parentFd.Get(), strName, strTrash, trashFd.Get(), strRelative, now);
    if (attempt.result) {
        return *attempt.result;
    }
    return Failure(TrashFailure::kNoTrash, EXDEV);
}
