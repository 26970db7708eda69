#include "network/SmbUrl.h"

namespace {

// Plain ASCII ranges keep the answer independent of the locale.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string PercentEncode(std::string_view strName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string strOut;
    strOut.reserve(strName.size());
    for (const char ch : strName) {
        // A signed char above 0x7F would shift to a negative index into kHex; as unsigned, 0xE9
        // gives indices 14 and 9, hence "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            strOut.push_back(ch);
        } else {
            strOut.push_back('%');
            strOut.push_back(kHex[c >> 4]);
            strOut.push_back(kHex[c & 0x0F]);
        }
    }
    return strOut;
}

std::string ToSmbUrl(const std::string& strPath) {
    std::string_view strRest(strPath);
    while (strRest.starts_with('/')) {
        strRest.remove_prefix(1);
    }
    // The server part keeps its port separator; the names after it are
    // encoded one by one.
    const size_t nServerEnd = strRest.find('/');
    const std::string_view strServer = strRest.substr(0, nServerEnd);
    std::string strUrl = "smb://";
    // The last colon starts the port, so "host:445" keeps ":445" unencoded.
    const size_t nColon = strServer.rfind(':');
    if (nColon != std::string_view::npos) {
        strUrl += PercentEncode(strServer.substr(0, nColon));
        strUrl += strServer.substr(nColon);
    } else {
        strUrl += PercentEncode(strServer);
    }
    if (nServerEnd == std::string_view::npos) {
        return strUrl;
    }
    strRest.remove_prefix(nServerEnd + 1);
    while (!strRest.empty()) {
        const size_t nEnd = strRest.find('/');
        const std::string_view strName = strRest.substr(0, nEnd);
        if (!strName.empty()) {
            strUrl.push_back('/');
            strUrl += PercentEncode(strName);
        }
        if (nEnd == std::string_view::npos) {
            break;
        }
        strRest.remove_prefix(nEnd + 1);
    }
    return strUrl;
}

std::string WorkgroupUrl(const std::string& strWorkgroup) {
    return "smb://" + PercentEncode(strWorkgroup);
}

std::string ShareRootOf(const std::string& strPath) {
    // Starting at 2 skips the leading slashes: in "//srv/s/d" the next ones are at 5 and 7, so the
    // first 7 characters are returned.
    const size_t nServerEnd = strPath.find('/', 2);
    if (!strPath.starts_with("//") || nServerEnd == std::string::npos) {
        return strPath;
    }
    const size_t nShareEnd = strPath.find('/', nServerEnd + 1);
    return nShareEnd == std::string::npos ? strPath : strPath.substr(0, nShareEnd);
}
