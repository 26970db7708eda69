#include "app/InstallManifest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

constexpr char kLinkTag[] = "link";
constexpr char kFolderTag[] = "folder";
constexpr char kPrefixName[] = ".";
constexpr char kProgramPlace[] = "/" TORMAVEN_PROGRAM_DIR;
constexpr size_t kReadSize = 65536;

// A listed path, relative to the prefix and in full, and its tag (a
// SHA-256, "link" or "folder").
struct ManifestEntry {
    std::string strRel;
    std::string strPath;
    std::string strTag;
};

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

// True for a path relative to the prefix that stays inside it: not
// absolute, every component named, none of them "..".
bool StaysInPrefix(const std::string& strRel) {
    if (strRel.empty() || strRel[0] == '/') {
        return false;
    }
    size_t nStart = 0;
    while (true) {
        const size_t nSlash = strRel.find('/', nStart);
        const std::string strName = strRel.substr(nStart, nSlash - nStart);
        if (strName.empty() || strName == "..") {
            return false;
        }
        if (nSlash == std::string::npos) {
            return true;
        }
        nStart = nSlash + 1;
    }
}

// The manifest's lines that name a path inside the prefix, as full paths.
std::vector<ManifestEntry> ReadEntries(const std::string& strFolder,
                                       const std::string& strManifestPath) {
    std::vector<ManifestEntry> entries;
    std::ifstream in(strManifestPath, std::ios::binary);
    const std::string strPrefix = GetInstallPrefix(strFolder);
    std::string strLine;
    while (std::getline(in, strLine)) {
        if (strLine.empty() || strLine[0] == '#') {
            continue;
        }
        const size_t nTab = strLine.rfind('\t');
        if (nTab == std::string::npos) {
            continue;
        }
        const std::string strRel = strLine.substr(0, nTab);
        if (!StaysInPrefix(strRel)) {
            continue;
        }
        std::string strPath = strPrefix + "/" + strRel;
        if (strRel == kPrefixName) {
            strPath = strPrefix.empty() ? "/" : strPrefix;
        }
        entries.push_back({strRel, strPath, strLine.substr(nTab + 1)});
    }
    return entries;
}

// The number of folders from the prefix down to the entry.
size_t GetDepth(const ManifestEntry& entry) {
    if (entry.strRel == kPrefixName) {
        return 0;
    }
    return static_cast<size_t>(std::count(entry.strRel.begin(), entry.strRel.end(), '/')) + 1;
}

} // namespace

std::string GetInstallPrefix(const std::string& strFolder) {
    if (strFolder.ends_with(kProgramPlace)) {
        return strFolder.substr(0,
                                strFolder.size() - std::char_traits<char>::length(kProgramPlace));
    }
    return strFolder;
}

std::string GetInstallManifestName(const std::string& strBaseName) {
    return strBaseName + ".manifest";
}

std::vector<std::string> ReadInstallManifest(const std::string& strFolder,
                                             const std::string& strManifestPath) {
    std::vector<std::string> paths;
    const std::string strRealFolder = RealPath(strFolder);
    for (const ManifestEntry& entry : ReadEntries(strFolder, strManifestPath)) {
        if (entry.strTag == kFolderTag) {
            continue;
        }
        const bool bInFolder = entry.strPath.substr(0, entry.strPath.rfind('/')) == strFolder;
        if (entry.strTag == kLinkTag ? LinksIntoFolder(entry.strPath, strRealFolder)
                                     : (bInFolder || HasHash(entry.strPath, entry.strTag))) {
            paths.push_back(entry.strPath);
        }
    }
    return paths;
}

std::vector<std::string> ReadInstallManifestFolders(const std::string& strFolder,
                                                    const std::string& strManifestPath) {
    std::vector<ManifestEntry> entries = ReadEntries(strFolder, strManifestPath);
    std::erase_if(entries, [](const ManifestEntry& entry) { return entry.strTag != kFolderTag; });
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const ManifestEntry& a, const ManifestEntry& b) { return GetDepth(a) > GetDepth(b); });
    std::vector<std::string> folders;
    for (const ManifestEntry& entry : entries) {
        folders.push_back(entry.strPath);
    }
    return folders;
}
