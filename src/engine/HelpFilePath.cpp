#include "engine/HelpFilePath.h"

#include "engine/FileQueries.h"

#include <vector>

namespace {

// Room for the longest path the module's name can be read as, and its end.
constexpr size_t kModulePathSize = 4097;

} // namespace

std::string GetHelpFilePath(const void* pModule) {
    std::vector<char> buffer(kModulePathSize);
    const char* pszName = GetModuleBaseName(pModule, buffer.data(), buffer.size());
    if (buffer[0] == '\0' && *pszName == '\0') {
        return std::string();
    }
    return std::string(buffer.data()) + "/" + pszName + ".hlp";
}
