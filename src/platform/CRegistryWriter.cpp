#include "platform/CRegistryWriter.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool IsFolder(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and the missing folders above it, each with mode 0700.
bool MakeFolder(const std::string& strPath) {
    if (::mkdir(strPath.c_str(), 0700) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return IsFolder(strPath);
    }
    const size_t nSlash = strPath.rfind('/');
    if (errno != ENOENT || nSlash == 0 || nSlash == std::string::npos ||
        !MakeFolder(strPath.substr(0, nSlash))) {
        return false;
    }
    return ::mkdir(strPath.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(strPath));
}

bool WriteAll(int fd, const std::string& str) {
    size_t nDone = 0;
    while (nDone < str.size()) {
        const ssize_t n = ::write(fd, str.data() + nDone, str.size() - nDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& strFolder) {
    const int fd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void ReplaceFile(const std::string& strFile, const std::vector<std::string>& lines) {
    std::string strTemp = strFile + ".XXXXXX";
    const int fd = ::mkostemp(strTemp.data(), O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    bool bWritten = ::fchmod(fd, 0600) == 0;
    for (const std::string& strLine : lines) {
        bWritten = bWritten && WriteAll(fd, strLine);
    }
    bWritten = bWritten && ::fsync(fd) == 0;
    bWritten = ::close(fd) == 0 && bWritten;
    if (!bWritten || ::rename(strTemp.c_str(), strFile.c_str()) != 0) {
        ::unlink(strTemp.c_str());
        return;
    }
    SyncFolder(strFile.substr(0, strFile.rfind('/')));
}

} // namespace

CRegistryWriter::CRegistryWriter(std::string strPath) : CRegistryKey(std::move(strPath)) {
    const std::string& strFile = GetFile();
    if (strFile.empty() || !MakeFolder(strFile.substr(0, strFile.rfind('/')))) {
        return;
    }
    const int nError = LoadFile();
    if (nError == 0 || nError == ENOENT) {
        SetOpen(true);
    }
}

CRegistryWriter::~CRegistryWriter() {
    if (!IsOpen() || !HasChanged()) {
        return;
    }
    try {
        ReplaceFile(GetFile(), GetLines());
    } catch (const std::bad_alloc&) {
        // Too little memory even for the new file's name: the old file stays.
    }
}
