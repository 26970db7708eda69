/*
 * Cuts a comma-separated string into trimmed names using views into the input, and copies just the
 * names it keeps.
 */
#include "network/ServerList.h"

#include <string_view>

std::vector<std::string> ParseServerList(const std::string& strValue) {
    std::vector<std::string> servers;
    std::string_view strRest(strValue);
    for (;;) {
        const size_t nComma = strRest.find(',');
        std::string_view strName = strRest.substr(0, nComma);
        const size_t nFirst = strName.find_first_not_of(" \t");
        if (nFirst != std::string_view::npos) {
            // For " nas , ,b" the first piece has its first character at 1 and its last at 3,
            // giving "nas".
            strName = strName.substr(nFirst, strName.find_last_not_of(" \t") - nFirst + 1);
            servers.emplace_back(strName);
        }
        if (nComma == std::string_view::npos) {
            return servers;
        }
        strRest.remove_prefix(nComma + 1);
    }
}
