#include "platform/LogicalPath.h"

#include "platform/PathOpen.h"
#include "platform/ShareReader.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names of a path in order, without the empty ones and ".".
std::vector<std::string> NamesOf(const std::string& strPath) {
    std::vector<std::string> names;
    size_t nPos = 0;
    while (nPos < strPath.size()) {
        size_t nEnd = strPath.find('/', nPos);
        if (nEnd == std::string::npos) {
            nEnd = strPath.size();
        }
        std::string strName = strPath.substr(nPos, nEnd - nPos);
        if (!strName.empty() && strName != ".") {
            names.push_back(std::move(strName));
        }
        nPos = nEnd + 1;
    }
    return names;
}

// The names of a path with each ".." taken out with the name before it,
// by the names alone, as a shell's cd does; a ".." at the top goes nowhere.
std::vector<std::string> NamesUpByName(const std::string& strPath) {
    std::vector<std::string> names;
    for (std::string& strName : NamesOf(strPath)) {
        if (strName != "..") {
            names.push_back(std::move(strName));
        } else if (!names.empty()) {
            names.pop_back();
        }
    }
    return names;
}

// The names joined below strTop, one separator before each.
std::string JoinNames(std::string strTop, const std::vector<std::string>& names) {
    for (const std::string& strName : names) {
        strTop += "/" + strName;
    }
    return strTop;
}

// The folder ".." names below the absolute path strPath: the path's parent
// by name where that is the folder the system reaches; else the real path
// of that folder (a link stood in front of the ".."); and where the system
// reaches nothing, strPath with the ".." kept.
std::string UpOneFolder(const std::string& strPath) {
    const std::string strReached = JoinLogicalPath(strPath, "..");
    struct stat stReached;
    if (!StatPath(strReached, stReached)) {
        return strReached;
    }
    const std::string strParent = GetLogicalParent(strPath);
    struct stat stParent;
    if (StatPath(strParent, stParent) && IsSameFile(stParent, stReached)) {
        return strParent;
    }
    char* pszReal = ::realpath(strReached.c_str(), nullptr);
    if (pszReal == nullptr) {
        return strReached;
    }
    std::string strReal = pszReal;
    std::free(pszReal);
    return strReal;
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
    if (IsNetworkPath(strPath)) {
        return NormaliseNetworkPath(strPath);
    }
    std::string strOut = "/";
    if (!strPath.starts_with('/')) {
        strOut = GetLogicalWorkingFolder();
        if (strOut.empty()) {
            return strPath;
        }
    }
    for (const std::string& strName : NamesOf(strPath)) {
        strOut = strName == ".." ? UpOneFolder(strOut) : JoinLogicalPath(strOut, strName);
    }
    return strOut;
}

std::string NormaliseNetworkPath(const std::string& strPath) {
    // The server's name is taken as it is, the names after it by name.
    const size_t nServerEnd = std::min(strPath.find('/', 2), strPath.size());
    return JoinNames(strPath.substr(0, nServerEnd), NamesUpByName(strPath.substr(nServerEnd)));
}

std::string ResolveLogicalPath(const std::string& strBase, const std::string& strPath) {
    const std::string strOut = JoinNames(
        std::string(), NamesUpByName(strPath.starts_with('/') ? strPath : strBase + "/" + strPath));
    return strOut.empty() ? "/" : strOut;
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
