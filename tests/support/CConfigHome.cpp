/*
 * Points XDG_CONFIG_HOME into a temporary tree while the object lives, puts the earlier value back
 * at its end, and writes and reads the settings file there.
 */
#include "support/CConfigHome.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

CConfigHome::CConfigHome() {
    // The value is copied because setenv may invalidate getenv's pointer. m_strSaved stays without
    // a value if the variable was not set, so the destructor can tell that from one set to "".
    if (const char* pszSaved = std::getenv("XDG_CONFIG_HOME")) {
        m_strSaved = pszSaved;
    }
    ::setenv("XDG_CONFIG_HOME", Path().c_str(), 1);
}

CConfigHome::~CConfigHome() {
    if (m_strSaved) {
        ::setenv("XDG_CONFIG_HOME", m_strSaved->c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

void CConfigHome::PutFile(const std::string& strBytes) const {
    m_tree.MakeDir("config/Tormaven");
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out << strBytes;
    // The stream reports no error by itself; flushing here brings out a failed open or write.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + File());
    }
}

std::optional<std::string> CConfigHome::FileBytes() const {
    std::ifstream in(File(), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> CConfigHome::FolderNames() const {
    std::vector<std::string> names;
    DIR* pDir = ::opendir(Folder().c_str());
    // A folder not made yet gives the same empty list as an empty one.
    if (pDir == nullptr) {
        return names;
    }
    while (struct dirent* pEntry = ::readdir(pDir)) {
        const std::string strName = pEntry->d_name;
        if (strName != "." && strName != "..") {
            names.push_back(strName);
        }
    }
    ::closedir(pDir);
    std::sort(names.begin(), names.end());
    return names;
}
