/*
 * Turns mountinfo text into entries, one line at a time: Read loads the whole file and hands its
 * text to Parse, which keeps an entry only when its line was read completely. Entries stay in the
 * order of the lines, and the search by mount point relies on that by going backwards.
 */
#include "platform/CMountTable.h"

#include <fstream>
#include <sstream>

namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(const std::string& str) {
    std::string strOut;
    strOut.reserve(str.size());
    for (size_t i = 0; i < str.size(); ++i) {
        // The first digit stops at 3 so that the value fits one byte. "\040" gives 0 * 64 + 4 * 8
        // + 0 = 32, a blank; a backslash without three such digits is copied as it stands.
        if (str[i] == '\\' && i + 3 < str.size() && str[i + 1] >= '0' && str[i + 1] <= '3' &&
            str[i + 2] >= '0' && str[i + 2] <= '7' && str[i + 3] >= '0' && str[i + 3] <= '7') {
            strOut += static_cast<char>((str[i + 1] - '0') * 64 + (str[i + 2] - '0') * 8 +
                                        (str[i + 3] - '0'));
            i += 3;
        } else {
            strOut += str[i];
        }
    }
    return strOut;
}

bool ParseLine(const std::string& strLine, CMountTable::CEntry& entry) {
    std::istringstream in(strLine);
    std::string strDevice, strRoot, strMountPoint, strOptions, strField;
    if (!(in >> entry.nMountId >> entry.nParentId >> strDevice >> strRoot >> strMountPoint >>
          strOptions)) {
        return false;
    }
    // Optional fields run up to a lone "-".
    while (in >> strField && strField != "-") {
    }
    // A line that ends before the separator leaves something else in strField and is refused.
    if (strField != "-" || !(in >> entry.strFsType >> entry.strSource)) {
        return false;
    }
    size_t nColon = strDevice.find(':');
    if (nColon == std::string::npos) {
        return false;
    }
    // stoull throws on text that is no number or is too large; both exceptions are logic errors,
    // which Parse catches.
    entry.nDevice = (std::stoull(strDevice.substr(0, nColon)) << 32) |
                    std::stoull(strDevice.substr(nColon + 1));
    // Unescaping waits until the fields are split, since a decoded blank would break a field in
    // two.
    entry.strRoot = Unescape(strRoot);
    entry.strMountPoint = Unescape(strMountPoint);
    entry.strSource = Unescape(entry.strSource);
    return true;
}

} // namespace

CMountTable CMountTable::Read(const std::string& strFile) {
    std::ifstream in(strFile);
    std::stringstream text;
    // When the file could not be opened nothing is copied, and Parse gets an empty text.
    text << in.rdbuf();
    return Parse(text.str());
}

CMountTable CMountTable::Parse(const std::string& strText) {
    CMountTable table;
    std::istringstream in(strText);
    std::string strLine;
    while (std::getline(in, strLine)) {
        // A new entry for each line, because a refused line may leave it half filled.
        CEntry entry;
        try {
            if (ParseLine(strLine, entry)) {
                table.m_entries.push_back(std::move(entry));
            }
        } catch (const std::logic_error&) {
            // A device number that is not a number: skip the line.
        }
    }
    return table;
}

const CMountTable::CEntry* CMountTable::FindByMountPoint(const std::string& strMountPoint) const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->strMountPoint == strMountPoint) {
            // The pointer leads into m_entries, so it must not outlive the table.
            return &*it;
        }
    }
    return nullptr;
}
