/*
 * Splits UTF-8 text into characters, finds the mount point that holds a path, reads volume figures
 * and derives the names of temporary and module files. The counting and searching functions
 * advance through NextCharDBCS, so they agree on what a character is. Functions that fill a
 * caller's buffer check its size before they copy.
 */
#include "engine/FileQueries.h"

#include "platform/CFolderListing.h"
#include "platform/PathOpen.h"
#include "platform/VolumeQuery.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// A slash at index 0, or none at all, gives "/", so repeated calls end there: "/home/a", "/home",
// "/".
std::string ParentPath(const std::string& strPath) {
    size_t n = strPath.rfind('/');
    return n == 0 || n == std::string::npos ? "/" : strPath.substr(0, n);
}

} // namespace

// The index must be below the string's length, as the first byte is read unchecked. The result is
// at least i + 1, which is what lets the scanning loops end.
size_t NextCharDBCS(std::string_view str, size_t i) {
    const unsigned char c = static_cast<unsigned char>(str[i]);
    if (c < 0x80) {
        return i + 1;
    }
    // The sequence's length, and the range of its second byte that keeps it
    // in shortest form, off the surrogates and at most U+10FFFF (RFC 3629).
    size_t nLength;
    unsigned char nLow = 0x80;
    unsigned char nHigh = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start an overlong form. Like stray
    // continuation bytes and bytes above 0xF4, they fall to the last branch and count as one
    // character.
    if (c >= 0xC2 && c <= 0xDF) {
        nLength = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        nLength = 3;
        nLow = c == 0xE0 ? 0xA0 : 0x80;
        // For example, ED A0 80 would encode the surrogate U+D800, so it is refused here and
        // counts as three characters.
        nHigh = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        nLength = 4;
        nLow = c == 0xF0 ? 0x90 : 0x80;
        nHigh = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return i + 1;
    }
    // A sequence cut off by the end of the string counts byte by byte. This check also keeps the
    // reads below within the string.
    if (str.size() - i < nLength) {
        return i + 1;
    }
    const unsigned char c1 = static_cast<unsigned char>(str[i + 1]);
    if (c1 < nLow || c1 > nHigh) {
        return i + 1;
    }
    for (size_t k = 2; k < nLength; ++k) {
        if (!IsContinuationByte(static_cast<unsigned char>(str[i + k]))) {
            return i + 1;
        }
    }
    return i + nLength;
}

size_t CountCharsDBCS(std::string_view str) {
    size_t nCount = 0;
    for (size_t i = 0; i < str.size(); i = NextCharDBCS(str, i)) {
        ++nCount;
    }
    return nCount;
}

int FindCharDBCS(std::string_view str, char ch) {
    for (size_t i = 0; i < str.size(); i = NextCharDBCS(str, i)) {
        if (str[i] == ch) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(str.size());
}

int FindLastCharDBCS(std::string_view str, char ch) {
    int nFound = -1;
    for (size_t i = 0; i < str.size(); i = NextCharDBCS(str, i)) {
        if (str[i] == ch) {
            nFound = static_cast<int>(i);
        }
    }
    return nFound;
}

bool IsRootPath(const std::string& strPath) {
    if (strPath.starts_with("//")) {
        // A network share root: "//server/share", nothing after the share.
        const int nServerEnd = FindCharDBCS(std::string_view(strPath).substr(2), '/') + 2;
        // With no slash after the server, the search returns the length of its substring, and
        // adding 2 gives the full length: "//server" is no root.
        if (static_cast<size_t>(nServerEnd) >= strPath.size()) {
            return false;
        }
        const std::string_view strShare = std::string_view(strPath).substr(nServerEnd + 1);
        // An absent slash is reported as the length, so equality means that nothing follows the
        // share. "//server/share/" is refused.
        return static_cast<size_t>(FindCharDBCS(strShare, '/')) == strShare.size();
    }
    return strPath.starts_with('/') && IsMountRoot(strPath);
}

char* GetRootDir(const std::string& strPath, char* pBuffer, size_t nSize) {
    if (!strPath.starts_with('/')) {
        return nullptr;
    }
    struct stat st;
    // A path that does not exist fails here; otherwise the walk upwards would report the mount
    // point of one of its ancestors.
    if (!StatPath(strPath, st)) {
        return nullptr;
    }
    // The volume is that of the path's target: links are resolved first
    // (a path too long to resolve is walked up as it is written).
    std::string strRoot = strPath;
    // With a null buffer realpath allocates the result, which has to be released with free.
    if (char* pszReal = ::realpath(strPath.c_str(), nullptr)) {
        strRoot = pszReal;
        std::free(pszReal);
    }
    // The path starts with "/", and each step shortens it until a mount point or "/" is reached.
    while (strRoot != "/" && !IsMountRoot(strRoot)) {
        strRoot = ParentPath(strRoot);
    }
    if (strRoot.size() + 1 > nSize) {
        return nullptr;
    }
    std::memcpy(pBuffer, strRoot.c_str(), strRoot.size() + 1);
    return pBuffer;
}

bool FolderExists(const std::string& strPath) {
    if (!IsRootPath(strPath)) {
        struct stat st;
        return StatPath(strPath, st) && S_ISDIR(st.st_mode);
    }
    if (GetDiskTotalBytes(strPath) != DISK_BYTES_FAILED) {
        return true;
    }
    CFolderListing listing;
    return listing.OpenPath(strPath);
}

uint64_t GetDiskFreeBytes(const std::string& strPath) {
    CVolumeFigures figures;
    if (!QueryVolumeFigures(strPath, figures)) {
        return DISK_BYTES_FAILED;
    }
    return figures.nFreeClusters * figures.nClusterSize;
}

uint64_t GetDiskTotalBytes(const std::string& strPath) {
    CVolumeFigures figures;
    if (!QueryVolumeFigures(strPath, figures)) {
        return DISK_BYTES_FAILED;
    }
    return figures.nTotalClusters * figures.nClusterSize;
}

uint32_t GetClusterSize(const std::string& strPath) {
    CVolumeFigures figures;
    if (!QueryVolumeFigures(strPath, figures)) {
        return 0;
    }
    return static_cast<uint32_t>(figures.nClusterSize);
}

bool IsCompressedVolume(const std::string& strPath) {
    uint64_t nType = 0;
    return QueryFileSystemType(strPath, nType) && IsCompressingFileSystem(nType);
}

std::string GetTempBaseName(const std::string& strPrefix) {
    const char* pszDir = std::getenv("TMPDIR");
    std::string strTemplate = (pszDir != nullptr && *pszDir != '\0') ? pszDir : "/tmp";
    // The size check stops at a lone "/"; "/var/tmp/" becomes "/var/tmp".
    while (strTemplate.size() > 1 && strTemplate.ends_with('/')) {
        strTemplate.pop_back();
    }
    strTemplate += "/" + strPrefix + "XXXXXX.TMP";
    // The 4 is the length of ".TMP" and has to change with it: mkstemps expects the six X's right
    // before a suffix of that length and replaces them in place.
    int fd = ::mkstemps(strTemplate.data(), 4);
    if (fd < 0) {
        return std::string();
    }
    ::close(fd);
    // Only the returned name loses its extension. The empty file stays on disk as that name plus
    // ".TMP", and removing it is left to the caller.
    int nDot = FindLastCharDBCS(strTemplate, '.');
    if (nDot > FindLastCharDBCS(strTemplate, '/')) {
        strTemplate.resize(nDot);
    }
    return strTemplate;
}

std::string GetModuleFilePath(const void* pModule) {
    std::string strFile;
    if (pModule == nullptr) {
        std::string strLink(4096, '\0');
        ssize_t n = ::readlink("/proc/self/exe", strLink.data(), strLink.size());
        // readlink writes no terminator, so its result serves as the length; -1 signals an error
        // and leaves the name empty.
        if (n > 0) {
            strFile.assign(strLink.data(), n);
        }
    } else {
        Dl_info info;
        if (::dladdr(pModule, &info) != 0 && info.dli_fname != nullptr) {
            strFile = info.dli_fname;
        }
    }
    return strFile;
}

char* GetModuleBaseName(const void* pModule, char* pBuffer, size_t nSize) {
    std::string strFile = GetModuleFilePath(pModule);
    // There is no room even for a terminator, so the buffer stays untouched and the returned
    // pointer must not be read.
    if (nSize == 0) {
        return pBuffer;
    }
    // A name that does not fit is dropped whole rather than truncated, and ends like an unreadable
    // one.
    if (strFile.size() + 1 > nSize) {
        strFile.clear();
    }
    std::memcpy(pBuffer, strFile.c_str(), strFile.size() + 1);
    int nSlash = FindLastCharDBCS(pBuffer, '/');
    // Folder and name share the buffer: "/opt/app/tool.bin" becomes "/opt/app" and "tool", each
    // with its own terminator. Without a slash the index is -1 and the name starts at the buffer's
    // start.
    char* pName = pBuffer + nSlash + 1;
    if (nSlash >= 0) {
        pBuffer[nSlash] = '\0';
    }
    int nDot = FindLastCharDBCS(pName, '.');
    if (nDot >= 0) {
        pName[nDot] = '\0';
    }
    return pName;
}
