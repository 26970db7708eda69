#include "platform/CRegistryWriter.h"

#include "platform/FileReplace.h"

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
    // Only a missing parent is worth another try. Each recursion drops one component, and a path
    // with no parent left to make ends it.
    if (errno != ENOENT || nSlash == 0 || nSlash == std::string::npos ||
        !MakeFolder(strPath.substr(0, nSlash))) {
        return false;
    }
    // Another process may have made the folder meanwhile, so EEXIST still counts as success.
    return ::mkdir(strPath.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(strPath));
}

} // namespace

CRegistryWriter::CRegistryWriter(std::string strPath) : CRegistryKey(std::move(strPath)) {
    const std::string& strFile = GetFile();
    if (strFile.empty()) {
        m_nOpenError = ENOENT;
        return;
    }
    if (!MakeFolder(strFile.substr(0, strFile.rfind('/')))) {
        // Something that is no folder in the way reports EEXIST.
        m_nOpenError = errno == EEXIST ? ENOTDIR : errno;
        return;
    }
    const int nError = LoadFile();
    if (nError == 0 || nError == ENOENT) {
        SetOpen(true);
    } else {
        m_nOpenError = nError;
    }
}

CRegistryWriter::~CRegistryWriter() {
    Close();
}

int CRegistryWriter::Close() {
    if (!IsOpen()) {
        return m_nOpenError;
    }
    if (!HasChanged()) {
        TakeFileContent();
        return 0;
    }
    try {
        return ReplaceFileWith(GetFile(), TakeFileContent(), 0600);
    } catch (const std::bad_alloc&) {
        // Too little memory even for the new file's name: the old file stays.
        return ENOMEM;
    }
}
