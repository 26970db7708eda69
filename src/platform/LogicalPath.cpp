/*
 * Works on paths as text, so that a folder reached through a symbolic link keeps the name the user
 * knows. The file system is consulted only to find the working folder; MakeLogicalAbsolutePath
 * joins a relative path to it through ResolveLogicalPath, which does the clean-up.
 */
#include "platform/LogicalPath.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "/a/./b//../c" as "/a/c": the names alone decide, as a shell's cd does.
std::string Normalised(const std::string& strAbsolute) {
    // Serves as a stack: ".." removes the last name and does nothing at the root, so "/../a" gives
    // "/a".
    std::vector<std::string> names;
    size_t nPos = 0;
    while (nPos < strAbsolute.size()) {
        const size_t nEnd = strAbsolute.find('/', nPos);
        const std::string strName =
            strAbsolute.substr(nPos, nEnd == std::string::npos ? std::string::npos : nEnd - nPos);
        if (strName == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!strName.empty() && strName != ".") {
            names.push_back(strName);
        }
        if (nEnd == std::string::npos) {
            break;
        }
        nPos = nEnd + 1;
    }
    std::string strOut;
    for (const std::string& strName : names) {
        strOut += "/" + strName;
    }
    return strOut.empty() ? "/" : strOut;
}

} // namespace

std::string GetLogicalWorkingFolder() {
    const char* pszPwd = std::getenv("PWD");
    struct stat stPwd;
    struct stat stDot;
    // PWD is only an environment variable and may be stale, so it is believed only if its device
    // and inode match those of ".".
    if (pszPwd != nullptr && pszPwd[0] == '/' && ::stat(pszPwd, &stPwd) == 0 &&
        ::stat(".", &stDot) == 0 && IsSameFile(stPwd, stDot)) {
        return pszPwd;
    }
    std::string strCwd;
    if (char* pszCwd = ::getcwd(nullptr, 0)) {
        strCwd = pszCwd;
        std::free(pszCwd);
    }
    return strCwd;
}

std::string MakeLogicalAbsolutePath(const std::string& strPath) {
    // The pseudo paths (two backslashes, a word, two backslashes) and empty
    // text pass as they are.
    if (strPath.empty() || strPath.starts_with('\\')) {
        return strPath;
    }
    if (strPath.starts_with('/')) {
        std::string strOut = strPath;
        // The size check keeps the root: "//" is cut to "/" and not to nothing. Inner "." and ".."
        // are left alone on this branch.
        while (strOut.size() > 1 && strOut.ends_with('/')) {
            strOut.pop_back();
        }
        return strOut;
    }
    const std::string strCwd = GetLogicalWorkingFolder();
    // An empty result means that getcwd failed; the relative path is then returned unchanged.
    if (strCwd.empty()) {
        return strPath;
    }
    return ResolveLogicalPath(strCwd, strPath);
}

std::string ResolveLogicalPath(const std::string& strBase, const std::string& strPath) {
    return Normalised(strPath.starts_with('/') ? strPath : strBase + "/" + strPath);
}

std::string JoinLogicalPath(const std::string& strFolder, std::string_view strName) {
    std::string strPath = strFolder;
    if (!strPath.ends_with('/')) {
        strPath += '/';
    }
    strPath += strName;
    return strPath;
}

std::string GetLogicalParent(const std::string& strPath) {
    const size_t nLast = strPath.find_last_of('/');
    // Covers "/a", whose only separator is the root itself, as well as "/" and text without any
    // separator.
    if (nLast == std::string::npos || nLast == 0) {
        return "/";
    }
    return strPath.substr(0, nLast);
}
