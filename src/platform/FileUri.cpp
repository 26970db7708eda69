#include "platform/FileUri.h"

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string PercentEncodePath(std::string_view strPath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string strResult;
    strResult.reserve(strPath.size());
    for (char ch : strPath) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || c == '/') {
            strResult += ch;
        } else {
            strResult += '%';
            strResult += kHex[c >> 4];
            strResult += kHex[c & 0xF];
        }
    }
    return strResult;
}

std::optional<std::string> PercentDecode(std::string_view strText) {
    std::string strResult;
    strResult.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] != '%') {
            strResult += strText[i];
            continue;
        }
        if (i + 2 >= strText.size()) {
            return std::nullopt;
        }
        const int nHigh = HexValue(strText[i + 1]);
        const int nLow = HexValue(strText[i + 2]);
        if (nHigh < 0 || nLow < 0) {
            return std::nullopt;
        }
        strResult += static_cast<char>((nHigh << 4) | nLow);
        i += 2;
    }
    return strResult;
}

std::string FileUriOfPath(std::string_view strPath) {
    return "file://" + PercentEncodePath(strPath);
}

std::optional<std::string> PathOfFileUri(std::string_view strUri) {
    constexpr std::string_view kScheme = "file://";
    if (strUri.size() < kScheme.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kScheme.size(); ++i) {
        char c = strUri[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kScheme[i]) {
            return std::nullopt;
        }
    }
    std::string_view strRest = strUri.substr(kScheme.size());
    if (strRest.starts_with("localhost/")) {
        strRest.remove_prefix(std::string_view("localhost").size());
    }
    if (!strRest.starts_with('/') || strRest.find_first_of("?#") != std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<std::string> strPath = PercentDecode(strRest);
    if (!strPath || strPath->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return strPath;
}
