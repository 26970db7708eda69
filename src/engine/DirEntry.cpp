/*
 * Works out how many directory entries a name takes and builds the 8.3 alias that goes with a long
 * name. One table, filled at compile time, decides both which names are valid 8.3 names and which
 * characters an alias may keep. GetListedDirEntryCount skips building the alias, so its result
 * rests on the rules of GetShortName and GetDirEntryCount, and the three have to change together.
 */
#include "engine/DirEntry.h"

#include "engine/AsciiCase.h"
#include "engine/FileQueries.h"

#include <array>

namespace {

// The characters of 8.3 names, as a table: the scan asks for every name.
constexpr auto kShortNameChars = [] {
    std::array<bool, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = table[c - 'A' + 'a'] = true;
    }
    for (int c = '0'; c <= '9'; ++c) {
        table[c] = true;
    }
    for (char c : std::string_view("!#$%&'()-@^_`{}~")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

bool IsShortNameChar(char c) {
    // The cast keeps bytes from 0x80 up from turning into negative indexes where char is signed.
    return kShortNameChars[static_cast<unsigned char>(c)];
}

bool IsDotOrDotDot(std::string_view str) {
    return str == "." || str == "..";
}

} // namespace

bool IsShortName(std::string_view strName) {
    // The split is at the first period, so a second one lands in the extension and fails the table
    // check: "a.b.c" is refused.
    size_t nDot = strName.find('.');
    std::string_view strBase = strName.substr(0, nDot);
    std::string_view strExt =
        nDot == std::string_view::npos ? std::string_view() : strName.substr(nDot + 1);
    if (strBase.empty() || strBase.size() > 8 || strExt.size() > 3 ||
        (nDot != std::string_view::npos && strExt.empty())) {
        return false;
    }
    for (char c : strBase) {
        if (!IsShortNameChar(c)) {
            return false;
        }
    }
    for (char c : strExt) {
        if (!IsShortNameChar(c)) {
            return false;
        }
    }
    return true;
}

std::string_view GetShortName(std::string_view strLongName, char (&szBuffer)[SHORT_NAME_SIZE]) {
    size_t n = 0;
    if (IsDotOrDotDot(strLongName)) {
        szBuffer[0] = '\0';
        return std::string_view(szBuffer, 0);
    }
    if (IsShortName(strLongName)) {
        for (char c : strLongName) {
            szBuffer[n++] = ToUpperAscii(c);
        }
        szBuffer[n] = '\0';
        return std::string_view(szBuffer, n);
    }
    // An alias of the form BASE~1.EXT from the allowed characters. Being a
    // valid 8.3 name itself, it cannot equal a long name that is not one.
    size_t nDot = strLongName.rfind('.');
    // Without a period nDot is npos and the whole name is the base. A name such as ".profile" has
    // an empty base, takes the "_" below and becomes "_~1.PRO".
    std::string_view strBase = strLongName.substr(0, nDot);
    for (char c : strBase) {
        // Six base characters, "~1", a period, three extension characters and the terminator fill
        // exactly the 13 bytes of SHORT_NAME_SIZE. "Long File.html" loses its space and becomes
        // "LONGFI~1.HTM".
        if (n < 6 && IsShortNameChar(c)) {
            szBuffer[n++] = ToUpperAscii(c);
        }
    }
    if (n == 0) {
        szBuffer[n++] = '_';
    }
    szBuffer[n++] = '~';
    szBuffer[n++] = '1';
    if (nDot != std::string_view::npos) {
        size_t nExt = 0;
        for (char c : strLongName.substr(nDot + 1)) {
            if (nExt < 3 && IsShortNameChar(c)) {
                // The period waits for the first usable extension character, so an extension
                // without one leaves no trailing period.
                if (nExt == 0) {
                    szBuffer[n++] = '.';
                }
                szBuffer[n++] = ToUpperAscii(c);
                ++nExt;
            }
        }
    }
    szBuffer[n] = '\0';
    return std::string_view(szBuffer, n);
}

uint32_t GetDirEntryCount(std::string_view strLongName, std::string_view strShortName) {
    if (strLongName.size() == strShortName.size()) {
        bool bEqual = true;
        for (size_t i = 0; i < strLongName.size() && bEqual; ++i) {
            bEqual = ToUpperAscii(strLongName[i]) == ToUpperAscii(strShortName[i]);
        }
        if (bEqual && !strShortName.empty()) {
            return 1;
        }
    }
    uint32_t nChars = static_cast<uint32_t>(CountCharsDBCS(strLongName));
    // Adding 12 rounds the division up: 13 characters give 1 + 1 = 2 entries, 14 give 2 + 1 = 3.
    return (nChars + 12) / 13 + 1;
}

uint32_t GetListedDirEntryCount(std::string_view strName) {
    if (!IsDotOrDotDot(strName) && IsShortName(strName)) {
        return 1;
    }
    return (static_cast<uint32_t>(CountCharsDBCS(strName)) + 12) / 13 + 1;
}
