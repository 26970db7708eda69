/*
 * Turns the user's text of server names into a list and back. Splitting keeps whatever stands
 * between the separators, checking judges one name at a time, and GoodServerNames chains the two,
 * so a bad entry drops out there without a message. The functions share no state.
 */
#include "platform/ServerNames.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A port: digits only, 1 to 65535.
bool IsPort(std::string_view strPort) {
    // Five digits at most keep the sum below 100000, so it cannot overflow; the range test then
    // drops 0 and 65536 to 99999.
    if (strPort.empty() || strPort.size() > 5 || !std::ranges::all_of(strPort, IsDigit)) {
        return false;
    }
    unsigned nPort = 0;
    for (char c : strPort) {
        nPort = nPort * 10 + static_cast<unsigned>(c - '0');
    }
    return nPort >= 1 && nPort <= 65535;
}

} // namespace

std::vector<std::string> SplitServerNames(std::string_view strText) {
    std::vector<std::string> names;
    size_t nStart = 0;
    // nStart may equal the size: "a," gives "a", then an empty rest at 2 that is left out.
    while (nStart <= strText.size()) {
        size_t nEnd = strText.find_first_of(",\n", nStart);
        if (nEnd == std::string_view::npos) {
            nEnd = strText.size();
        }
        std::string_view strName = strText.substr(nStart, nEnd - nStart);
        while (!strName.empty() && IsBlank(strName.front())) {
            strName.remove_prefix(1);
        }
        while (!strName.empty() && IsBlank(strName.back())) {
            strName.remove_suffix(1);
        }
        if (!strName.empty()) {
            names.emplace_back(strName);
        }
        nStart = nEnd + 1;
    }
    return names;
}

bool IsServerName(std::string_view strName) {
    const size_t nColon = strName.find(':');
    // Without a colon nColon is npos, and substr takes the whole name.
    const std::string_view strHost = strName.substr(0, nColon);
    if (strHost.empty()) {
        return false;
    }
    const bool bHostGood = std::ranges::none_of(strHost, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == ' ' || c == '/' || c == '\\' || c == ',';
    });
    // A second colon lands in the port text and fails its digit test, so "a:1:2" is refused, and
    // so is "a:".
    return bHostGood && (nColon == std::string_view::npos || IsPort(strName.substr(nColon + 1)));
}

std::vector<std::string> GoodServerNames(std::string_view strText) {
    std::vector<std::string> names = SplitServerNames(strText);
    std::erase_if(names, [](const std::string& strName) { return !IsServerName(strName); });
    return names;
}

std::string JoinServerNames(const std::vector<std::string>& names) {
    std::string strText;
    for (const std::string& strName : names) {
        if (!strText.empty()) {
            strText += ',';
        }
        strText += strName;
    }
    return strText;
}
