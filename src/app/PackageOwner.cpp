#include "app/PackageOwner.h"

#include <filesystem>
#include <fstream>
#include <system_error>

std::string FindOwningPackage(const std::string& strPath, const std::string& strInfoFolder) {
    std::error_code error;
    std::filesystem::directory_iterator it(strInfoFolder, error);
    if (error) {
        return std::string();
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".list") {
            continue;
        }
        std::ifstream list(path);
        std::string strLine;
        while (std::getline(list, strLine)) {
            if (strLine == strPath) {
                const std::string strName = path.stem().string();
                return strName.substr(0, strName.find(':'));
            }
        }
    }
    return std::string();
}
