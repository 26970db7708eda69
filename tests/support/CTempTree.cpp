#include "support/CTempTree.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool bOk, const std::string& strWhat) {
    if (!bOk) {
        throw std::runtime_error(strWhat + ": " + std::to_string(errno));
    }
}

// Removes the sub-folder strName of the folder open as fd when it holds no
// folders; false when it is still there.
bool RemoveLeafFolder(int fd, const std::string& strName) {
    if (::unlinkat(fd, strName.c_str(), AT_REMOVEDIR) == 0) {
        return true;
    }
    ::fchmodat(fd, strName.c_str(), 0700, 0);
    const int fdSub = ::openat(fd, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    DIR* pDir = fdSub >= 0 ? ::fdopendir(fdSub) : nullptr;
    if (pDir == nullptr) {
        if (fdSub >= 0) {
            ::close(fdSub);
        }
        return false;
    }
    while (struct dirent* pEntry = ::readdir(pDir)) {
        if (pEntry->d_type != DT_DIR && pEntry->d_type != DT_UNKNOWN) {
            ::unlinkat(fdSub, pEntry->d_name, 0);
        }
    }
    ::closedir(pDir);
    return ::unlinkat(fd, strName.c_str(), AT_REMOVEDIR) == 0;
}

// Removes the non-folder entries and the leaf sub-folders of the folder
// open as fd and returns the name of one sub-folder it still holds (made
// accessible), or an empty name.
std::string EmptyOfFiles(int fd) {
    std::string strSubFolder;
    int fdList = ::dup(fd);
    DIR* pDir = fdList >= 0 ? ::fdopendir(fdList) : nullptr;
    if (pDir == nullptr) {
        if (fdList >= 0) {
            ::close(fdList);
        }
        return strSubFolder;
    }
    while (struct dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        struct stat st;
        if (strName == "." || strName == ".." ||
            ::fstatat(fd, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(fd, strName.c_str(), 0);
        } else if (RemoveLeafFolder(fd, strName)) {
            // Gone at once, so that a wide folder of leaf folders is not
            // read again for each of them.
        } else if (strSubFolder.empty()) {
            ::fchmodat(fd, strName.c_str(), 0700, 0);
            strSubFolder = strName;
        }
    }
    ::closedir(pDir);
    return strSubFolder;
}

// Empties the folder open as fdTop and closes it. One folder is open at a
// time, whatever the depth: the walk goes down into a sub-folder and comes
// back through "..", removing each folder once it is empty.
void RemoveContents(int fdTop) {
    int fd = fdTop;
    std::vector<std::string> path;
    for (;;) {
        const std::string strSub = EmptyOfFiles(fd);
        if (!strSub.empty()) {
            const int fdSub = ::openat(fd, strSub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (fdSub >= 0) {
                ::close(fd);
                fd = fdSub;
                path.push_back(strSub);
                continue;
            }
            // A folder that cannot be entered: try to remove it as it is.
            if (::unlinkat(fd, strSub.c_str(), AT_REMOVEDIR) == 0) {
                continue;
            }
        }
        if (path.empty() || !strSub.empty()) {
            break;
        }
        const int fdParent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        if (fdParent < 0) {
            return;
        }
        fd = fdParent;
        ::unlinkat(fd, path.back().c_str(), AT_REMOVEDIR);
        path.pop_back();
    }
    ::close(fd);
}

} // namespace

CTempTree::CTempTree() {
    const char* pszTmp = std::getenv("TMPDIR");
    std::string strTemplate = std::string(pszTmp != nullptr && *pszTmp != '\0' ? pszTmp : "/tmp") +
                              "/tormaven-test-XXXXXX";
    Check(::mkdtemp(strTemplate.data()) != nullptr, "mkdtemp");
    m_strRoot = strTemplate;
    // Readable for the unprivileged child processes of some tests.
    ::chmod(m_strRoot.c_str(), 0755);
}

CTempTree::~CTempTree() {
    int fd = ::open(m_strRoot.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        RemoveContents(fd);
    }
    ::rmdir(m_strRoot.c_str());
}

std::string CTempTree::Sub(const std::string& strRel) const {
    return m_strRoot + "/" + strRel;
}

void CTempTree::MakeDir(const std::string& strRel) const {
    size_t nPos = 0;
    while (nPos != std::string::npos) {
        nPos = strRel.find('/', nPos + 1);
        std::string strPath = Sub(strRel.substr(0, nPos));
        Check(::mkdir(strPath.c_str(), 0755) == 0 || errno == EEXIST, "mkdir " + strPath);
    }
}

void CTempTree::MakeFile(const std::string& strRel, uint64_t nSize) const {
    size_t nSlash = strRel.rfind('/');
    if (nSlash != std::string::npos) {
        MakeDir(strRel.substr(0, nSlash));
    }
    std::string strPath = Sub(strRel);
    int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0, "create " + strPath);
    Check(::ftruncate(fd, static_cast<off_t>(nSize)) == 0, "truncate " + strPath);
    ::close(fd);
}

void CTempTree::MakeLink(const std::string& strRel, const std::string& strTarget) const {
    size_t nSlash = strRel.rfind('/');
    if (nSlash != std::string::npos) {
        MakeDir(strRel.substr(0, nSlash));
    }
    Check(::symlink(strTarget.c_str(), Sub(strRel).c_str()) == 0, "symlink " + strRel);
}

void CTempTree::Chmod(const std::string& strRel, unsigned nMode) const {
    Check(::chmod(Sub(strRel).c_str(), nMode) == 0, "chmod " + strRel);
}

void CTempTree::MakeChain(const std::string& strRel, int nDepth, const std::string& strName,
                          uint64_t nFileSize) const {
    MakeDir(strRel);
    int fd = ::open(Sub(strRel).c_str(), O_RDONLY | O_DIRECTORY);
    Check(fd >= 0, "open " + strRel);
    for (int i = 0; i < nDepth; ++i) {
        Check(::mkdirat(fd, strName.c_str(), 0755) == 0, "mkdirat");
        int fdNext = ::openat(fd, strName.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        Check(fdNext >= 0, "openat");
        fd = fdNext;
        int fdFile = ::openat(fd, "f", O_WRONLY | O_CREAT, 0644);
        Check(fdFile >= 0 && ::ftruncate(fdFile, static_cast<off_t>(nFileSize)) == 0, "file");
        ::close(fdFile);
    }
    ::close(fd);
}
