/*
 * Turns the manifest into the list of paths an uninstall may delete. Each line is split into a
 * relative path and a tag, and the tag picks the test: a link must resolve to an entry directly in
 * the program's folder, a path with a slash must be a regular file with the recorded hash, and a
 * plain name passes as it is. A line that fails its test is dropped without a report.
 */
#include "app/InstallManifest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

constexpr char kLinkTag[] = "link";
constexpr size_t kReadSize = 65536;

// The canonical path (links resolved), or empty.
std::string RealPath(const std::string& strPath) {
    char* pszReal = ::realpath(strPath.c_str(), nullptr);
    if (pszReal == nullptr) {
        return std::string();
    }
    std::string strReal(pszReal);
    std::free(pszReal);
    return strReal;
}

// True for a symbolic link whose target is an entry of the folder.
bool LinksIntoFolder(const std::string& strPath, const std::string& strRealFolder) {
    struct stat st;
    // An empty folder must fail here: the part before the slash of "/x" is empty too and would
    // compare equal below.
    if (::lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || strRealFolder.empty()) {
        return false;
    }
    const std::string strTarget = RealPath(strPath);
    const size_t nSlash = strTarget.rfind('/');
    // For the folder "/opt/t", the target "/opt/t/x" matches and "/opt/t/sub/x" does not. A
    // dangling link resolves to an empty string, which has no slash and fails.
    return nSlash != std::string::npos && strTarget.substr(0, nSlash) == strRealFolder;
}

// True for a regular file (not a link) whose SHA-256 is strHash.
bool HasHash(const std::string& strPath, const std::string& strHash) {
    struct stat st;
    if (::lstat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // Read as bytes: the path's name need not be UTF-8.
    std::ifstream in(strPath, std::ios::binary);
    if (!in) {
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> buffer(kReadSize);
    // The last, short block makes read fail but leaves gcount above 0, so it is still hashed:
    // 70000 bytes come as 65536 and then 4464.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        hash.addData(QByteArrayView(buffer.data(), in.gcount()));
    }
    // A loop ended by a read error has not reached the end of the file and counts as no match.
    // toHex gives lower-case digits, so the manifest's hash must be in lower case.
    return in.eof() && hash.result().toHex().toStdString() == strHash;
}

} // namespace

std::string GetInstallManifestName(const std::string& strBaseName) {
    return strBaseName + ".manifest";
}

std::vector<std::string> ReadInstallManifest(const std::string& strFolder,
                                             const std::string& strManifestPath) {
    std::vector<std::string> paths;
    std::ifstream in(strManifestPath, std::ios::binary);
    const std::string strRealFolder = RealPath(strFolder);
    std::string strLine;
    while (std::getline(in, strLine)) {
        if (strLine.empty() || strLine[0] == '#') {
            continue;
        }
        // The last tab separates the tag, so a path may itself contain tabs.
        const size_t nTab = strLine.rfind('\t');
        if (nTab == std::string::npos || nTab == 0) {
            continue;
        }
        const std::string strRel = strLine.substr(0, nTab);
        const std::string strTag = strLine.substr(nTab + 1);
        if (strRel[0] == '/' || strRel == "." || strRel == "..") {
            continue;
        }
        const std::string strPath = strFolder + "/" + strRel;
        const bool bPlainName = strRel.find('/') == std::string::npos;
        if (strTag == kLinkTag ? LinksIntoFolder(strPath, strRealFolder)
                               : (bPlainName || HasHash(strPath, strTag))) {
            paths.push_back(strPath);
        }
    }
    return paths;
}
