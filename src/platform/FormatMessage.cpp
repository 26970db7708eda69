/*
 * Expands the text in one pass from left to right; inserted strings are appended without being
 * scanned, so a percent sign inside an insert stays literal.
 */
#include "platform/FormatMessage.h"

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

} // namespace

std::string FormatMessage(const std::string& strFormat, const std::vector<std::string>& inserts) {
    std::string strText;
    size_t i = 0;
    while (i < strFormat.size()) {
        const char ch = strFormat[i];
        if (ch != '%' || i + 1 >= strFormat.size()) {
            strText += ch;
            ++i;
            continue;
        }
        if (strFormat[i + 1] == '%') {
            strText += '%';
            i += 2;
            continue;
        }
        size_t nEnd = i + 1;
        size_t nNumber = 0;
        // Stops after two digits: "%123" is insert 12 followed by "3".
        while (nEnd < strFormat.size() && nEnd < i + 3 && IsDigit(strFormat[nEnd])) {
            nNumber = nNumber * 10 + static_cast<size_t>(strFormat[nEnd] - '0');
            ++nEnd;
        }
        // Only the percent sign is copied; the digits follow as ordinary text on the next rounds.
        if (nNumber == 0 || nNumber > inserts.size()) {
            strText += ch;
            ++i;
            continue;
        }
        if (nEnd < strFormat.size() && strFormat[nEnd] == '!') {
            const size_t nClose = strFormat.find('!', nEnd + 1);
            // Without a closing mark the "!" is kept as text, so "%1!s" gives the insert and then
            // "!s".
            if (nClose != std::string::npos) {
                nEnd = nClose + 1;
            }
        }
        strText += inserts[nNumber - 1];
        i = nEnd;
    }
    return strText;
}
