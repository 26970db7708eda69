#include "platform/CRegistryKey.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr size_t kNone = std::string::npos;
// UTF-8's byte-order mark, which some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// The line without its line feed, and without the carriage return before
// it (a file saved with CR LF line ends).
std::string_view LineContent(const std::string& strLine) {
    std::string_view str = strLine;
    if (str.ends_with('\n')) {
        str.remove_suffix(1);
        // A carriage return goes only together with a line feed: a last line "a=1\r" without a
        // feed keeps it as part of the value.
        if (str.ends_with('\r')) {
            str.remove_suffix(1);
        }
    }
    return str;
}

char FoldAsciiLetter(char c) {
    // Bytes outside A to Z pass unchanged, whatever the locale, so names in UTF-8 must match byte
    // for byte apart from their ASCII letters.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualFoldingAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) {
            return false;
        }
    }
    return true;
}

// A blank on either side of a line's "=" is no part of the name or the
// text, as in "Name = value" written by hand.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Backslash, line feed and carriage return are escaped so that any text
// stays on its line and comes back byte for byte; so is a blank at the
// start, which reading would skip.
std::string Escaped(std::string_view str) {
    std::string strOut;
    strOut.reserve(str.size() + 1);
    if (!str.empty() && IsBlank(str.front())) {
        strOut += '\\';
    }
    for (char c : str) {
        switch (c) {
        case '\\':
            strOut += "\\\\";
            break;
        case '\n':
            strOut += "\\n";
            break;
        case '\r':
            strOut += "\\r";
            break;
        default:
            strOut += c;
        }
    }
    return strOut;
}

// The value as read: the three escapes and that of a blank at the start
// decoded, any other backslash kept (a hand-written "C:\Temp" reads as
// written), cut at the first NUL.
std::string Unescaped(std::string_view str) {
    std::string strOut;
    strOut.reserve(str.size());
    for (size_t i = 0; i < str.size(); ++i) {
        char c = str[i];
        if (c == '\0') {
            break;
        }
        if (c == '\\' && i + 1 < str.size()) {
            const char cNext = str[i + 1];
            if (i == 0 && IsBlank(cNext)) {
                c = cNext;
                ++i;
            } else if (cNext == '\\' || cNext == 'n' || cNext == 'r') {
                c = cNext == 'n' ? '\n' : cNext == 'r' ? '\r' : '\\';
                ++i;
            }
        }
        strOut += c;
    }
    return strOut;
}

// The name a line sets and its text, false for a line without "=". Blanks
// before the name and on either side of the "=" are skipped; the end of
// the text is kept as it is (a folder name may end in a blank).
bool SplitLine(const std::string& strLine, std::string_view& strName, std::string_view& strText) {
    const std::string_view str = LineContent(strLine);
    const size_t nEqual = str.find('=');
    if (nEqual == kNone) {
        return false;
    }
    strName = str.substr(0, nEqual);
    while (!strName.empty() && IsBlank(strName.front())) {
        strName.remove_prefix(1);
    }
    while (!strName.empty() && IsBlank(strName.back())) {
        strName.remove_suffix(1);
    }
    strText = str.substr(nEqual + 1);
    while (!strText.empty() && IsBlank(strText.front())) {
        strText.remove_prefix(1);
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The C runtime's decimal conversion: leading white space, an optional
// sign, the digits up to the first non-digit; 0 without digits, and the
// nearest limit of int when the number does not fit.
int DecimalValue(std::string_view str) {
    size_t i = 0;
    while (i < str.size() && IsSpace(str[i])) {
        ++i;
    }
    bool bNegative = false;
    if (i < str.size() && (str[i] == '+' || str[i] == '-')) {
        bNegative = str[i] == '-';
        ++i;
    }
    // One more than the magnitude of INT_MIN, so 2147483648 is still held exactly and
    // "-2147483648" converts without clamping. Accumulation stops from here on; the largest value
    // still multiplied is 2147483648, which gives at most 21474836489 and cannot overflow 64 bits.
    constexpr int64_t kBeyond = static_cast<int64_t>(INT_MAX) + 2;
    int64_t nValue = 0;
    for (; i < str.size() && str[i] >= '0' && str[i] <= '9'; ++i) {
        if (nValue < kBeyond) {
            nValue = nValue * 10 + (str[i] - '0');
        }
    }
    if (bNegative) {
        nValue = -nValue;
    }
    if (nValue > INT_MAX) {
        return INT_MAX;
    }
    if (nValue < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(nValue);
}

bool IsSeparator(char c) {
    return c == ',' || c == ' ' || c == '\t';
}

std::string HomeFolder() {
    const char* pszHome = std::getenv("HOME");
    if (pszHome != nullptr && pszHome[0] == '/') {
        return pszHome;
    }
    long nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size, hence the fallback of 16384 bytes.
    std::vector<char> buffer(nSize > 0 ? static_cast<size_t>(nSize) : 16384);
    for (;;) {
        struct passwd pw;
        struct passwd* pResult = nullptr;
        const int nError = ::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &pResult);
        // ERANGE means the user's record did not fit. The buffer doubles until it holds at least 1
        // MiB: from 16384 bytes that is six doublings, after which the lookup gives up with an
        // empty result.
        if (nError == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (nError != 0 || pResult == nullptr || pw.pw_dir == nullptr || pw.pw_dir[0] != '/') {
            return std::string();
        }
        // pw_dir points into buffer, so it has to be copied into the returned string before the
        // buffer goes.
        return pw.pw_dir;
    }
}

std::string WithoutTrailingSlashes(std::string str) {
    while (str.ends_with('/')) {
        str.pop_back();
    }
    return str;
}

// XDG_CONFIG_HOME, or .config in the home folder; empty when neither is known.
std::string ConfigHome() {
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    if (pszConfig != nullptr && pszConfig[0] == '/') {
        return WithoutTrailingSlashes(pszConfig);
    }
    const std::string strHome = HomeFolder();
    if (strHome.empty()) {
        return strHome;
    }
    // Stripping first makes a home of "/" give "/.config" rather than "//.config".
    return WithoutTrailingSlashes(strHome) + "/.config";
}

} // namespace

// GetFilePath reads m_strPath, not the moved-from parameter. This relies on m_strPath being
// declared before m_strFile in the class, since members are initialised in declaration order.
CRegistryKey::CRegistryKey(std::string strPath)
    : m_strPath(std::move(strPath)), m_strFile(GetFilePath(m_strPath)) {}

CRegistryKey::~CRegistryKey() = default;

int CRegistryKey::LoadFile() {
    m_lines.clear();
    m_bByteOrderMark = false;
    if (m_strFile.empty()) {
        return ENOENT;
    }
    // Non-blocking, so that a FIFO in the file's place cannot hang the open.
    const int fd = ::open(m_strFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int nError = errno;
        ::close(fd);
        return nError;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    std::string strText;
    char buffer[65536];
    for (;;) {
        const ssize_t nRead = ::read(fd, buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        if (nRead < 0) {
            const int nError = errno;
            ::close(fd);
            return nError;
        }
        if (nRead == 0) {
            break;
        }
        strText.append(buffer, static_cast<size_t>(nRead));
    }
    ::close(fd);
    // A byte-order mark that an editor put in front is kept for the
    // rewrite but belongs to no line.
    m_bByteOrderMark = strText.starts_with(kByteOrderMark);
    size_t nStart = m_bByteOrderMark ? kByteOrderMark.size() : 0;
    while (nStart < strText.size()) {
        const size_t nFeed = strText.find('\n', nStart);
        const size_t nEnd = nFeed == kNone ? strText.size() : nFeed + 1;
        m_lines.push_back(strText.substr(nStart, nEnd - nStart));
        nStart = nEnd;
    }
    return 0;
}

void CRegistryKey::SetOpen(bool bWritable) {
    m_bOpen = true;
    m_bWritable = bWritable;
}

std::vector<std::string> CRegistryKey::TakeFileContent() {
    m_bOpen = false;
    m_bChanged = false;
    std::vector<std::string> content = std::move(m_lines);
    m_lines.clear();
    if (m_bByteOrderMark) {
        content.insert(content.begin(), std::string(kByteOrderMark));
    }
    return content;
}

size_t CRegistryKey::FindLast(std::string_view strName) const {
    // Searching from the end makes the last of several equal names win. The test compares before
    // it decrements, so an empty list ends at once without the unsigned index wrapping.
    for (size_t i = m_lines.size(); i-- > 0;) {
        std::string_view strLineName;
        std::string_view strText;
        if (SplitLine(m_lines[i], strLineName, strText) &&
            EqualFoldingAscii(strLineName, strName)) {
            return i;
        }
    }
    return kNone;
}

int CRegistryKey::QueryString(const char* pszName, std::string& strValue) const {
    strValue.clear();
    if (!m_bOpen) {
        return -1;
    }
    // A null name stands for the empty name, which matches a line starting with "=".
    const size_t nLine = FindLast(pszName != nullptr ? pszName : "");
    if (nLine == kNone) {
        return ENOENT;
    }
    std::string_view strName;
    std::string_view strText;
    // The result needs no check, because FindLast returns only lines that split.
    SplitLine(m_lines[nLine], strName, strText);
    strValue = Unescaped(strText);
    return 0;
}

int CRegistryKey::SetString(const char* pszName, const char* pszText) {
    if (!m_bOpen) {
        return -1;
    }
    if (!m_bWritable) {
        return EBADF;
    }
    const std::string_view strName = pszName != nullptr ? pszName : "";
    if (strName.find_first_of("=\n") != kNone ||
        (!strName.empty() && (IsBlank(strName.front()) || IsBlank(strName.back())))) {
        return EINVAL;
    }
    size_t nLast = FindLast(strName);
    if (pszText == nullptr) {
        if (nLast == kNone) {
            return ENOENT;
        }
        for (; nLast != kNone; nLast = FindLast(strName)) {
            m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(nLast));
        }
        m_bChanged = true;
        return 0;
    }
    const std::string_view strText = pszText;
    if (nLast == kNone) {
        if (!m_lines.empty() && !m_lines.back().ends_with('\n')) {
            m_lines.back() += '\n';
        }
        nLast = m_lines.size();
        m_lines.emplace_back();
    }
    // A line that already reads as the same name and text stays as it is,
    // so that a pass which changes nothing leaves the file alone.
    std::string_view strOldName;
    std::string_view strOldText;
    if (!SplitLine(m_lines[nLast], strOldName, strOldText) || strOldName != strName ||
        Unescaped(strOldText) != strText) {
        m_lines[nLast] = std::string(strName) + "=" + Escaped(strText) + "\n";
        m_bChanged = true;
    }
    // The same name further up would come back once this line is deleted.
    for (size_t i = nLast; i-- > 0;) {
        std::string_view strLineName;
        std::string_view strLineText;
        if (SplitLine(m_lines[i], strLineName, strLineText) &&
            EqualFoldingAscii(strLineName, strName)) {
            m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(i));
            m_bChanged = true;
        }
    }
    return 0;
}

bool CRegistryKey::ReadBool(const char* pszName, bool bDefault) const {
    std::string strValue;
    if (QueryString(pszName, strValue) != 0) {
        return bDefault;
    }
    // The default stands in only for a value that cannot be read. Any present text without a
    // leading "Y" or "y", such as "1" or an empty one, is false.
    return strValue.starts_with('Y') || strValue.starts_with('y');
}

int CRegistryKey::WriteBool(const char* pszName, bool bValue) {
    return SetString(pszName, bValue ? "Yes" : "No");
}

int CRegistryKey::ReadInt(const char* pszName, int nMin, int nMax, int nDefault) const {
    std::string strValue;
    if (QueryString(pszName, strValue) != 0) {
        return nDefault;
    }
    const int nValue = DecimalValue(strValue);
    // A number out of range is replaced, not clamped: 50 with a range of 1 to 10 gives nDefault.
    // Text without digits counts as 0, which is returned if the range includes it.
    return nValue < nMin || nValue > nMax ? nDefault : nValue;
}

int CRegistryKey::WriteInt(const char* pszName, int nValue) {
    return SetString(pszName, std::to_string(nValue).c_str());
}

size_t CRegistryKey::ReadNumbers(const char* pszName, std::span<int> numbers) const {
    std::string strValue;
    if (QueryString(pszName, strValue) != 0) {
        return 0;
    }
    size_t nFound = 0;
    size_t i = 0;
    // Ends when the span is full or the text runs out. Runs of separators count as one, so
    // "10,,20" gives 10 and 20, whereas a word that is no number still takes a place as 0: "1,x,3"
    // gives 1, 0, 3.
    while (nFound < numbers.size()) {
        while (i < strValue.size() && IsSeparator(strValue[i])) {
            ++i;
        }
        if (i == strValue.size()) {
            break;
        }
        const size_t nStart = i;
        while (i < strValue.size() && !IsSeparator(strValue[i])) {
            ++i;
        }
        numbers[nFound++] = DecimalValue(std::string_view(strValue).substr(nStart, i - nStart));
    }
    return nFound;
}

bool CRegistryKey::ReadPair(const char* pszName, int nDefaultX, int nDefaultY, POINT& pt) const {
    // ReadNumbers writes only the places it finds, so the defaults survive in the others: "640"
    // with defaults 800 and 600 gives 640 and 600, and returns false.
    int numbers[2] = {nDefaultX, nDefaultY};
    const size_t nFound = ReadNumbers(pszName, numbers);
    pt.x = numbers[0];
    pt.y = numbers[1];
    return nFound == 2;
}

bool CRegistryKey::ReadPair(const char* pszName, int nDefaultCx, int nDefaultCy, SIZE& size) const {
    POINT pt;
    const bool bBoth = ReadPair(pszName, nDefaultCx, nDefaultCy, pt);
    size.cx = pt.x;
    size.cy = pt.y;
    return bBoth;
}

int CRegistryKey::WritePair(const char* pszName, POINT pt) {
    return SetString(pszName, (std::to_string(pt.x) + "," + std::to_string(pt.y)).c_str());
}

int CRegistryKey::WritePair(const char* pszName, SIZE size) {
    return WritePair(pszName, POINT{size.cx, size.cy});
}

COLORREF CRegistryKey::ReadColor(const char* pszName, COLORREF crDefault) const {
    int numbers[3] = {};
    // Unlike a pair, a colour is all or nothing: "255,128" gives crDefault, not a partly filled
    // colour.
    if (ReadNumbers(pszName, numbers) != 3) {
        return crDefault;
    }
    return RGB(numbers[0], numbers[1], numbers[2]);
}

int CRegistryKey::WriteColor(const char* pszName, COLORREF cr) {
    return SetString(pszName, (std::to_string(GetRValue(cr)) + "," + std::to_string(GetGValue(cr)) +
                               "," + std::to_string(GetBValue(cr)))
                                  .c_str());
}

std::string CRegistryKey::ReadString(const char* pszName, const std::string& strDefault) const {
    std::string strValue;
    if (QueryString(pszName, strValue) != 0) {
        return strDefault;
    }
    return strValue;
}

int CRegistryKey::WriteString(const char* pszName, const std::string& strText) {
    // An empty text stores "Name=" and does not delete the value, since c_str is never null. A
    // text with a NUL inside is stored up to that NUL.
    return SetString(pszName, strText.c_str());
}

std::string CRegistryKey::GetFilePath(const std::string& strPath) {
    std::string_view strName = strPath;
    // Trailing backslashes are dropped before the last component is taken, so "Software\Name\" and
    // "Software\Name" lead to the same file.
    while (strName.ends_with('\\')) {
        strName.remove_suffix(1);
    }
    const size_t nSeparator = strName.rfind('\\');
    if (nSeparator != kNone) {
        strName.remove_prefix(nSeparator + 1);
    }
    // The name becomes a folder and a file: it must stay one component.
    if (strName.empty() || strName == "." || strName == ".." ||
        strName.find_first_of(std::string_view("/\0", 2)) != kNone) {
        return std::string();
    }
    const std::string strHome = ConfigHome();
    if (strHome.empty()) {
        return strHome;
    }
    return strHome + "/" + std::string(strName) + "/" + std::string(strName) + ".conf";
}

bool CRegistryKey::DeleteKey(const std::string& strPath) {
    const std::string strFile = GetFilePath(strPath);
    if (strFile.empty()) {
        return false;
    }
    // The file goes first because rmdir removes only an empty folder; if other files remain, the
    // folder stays and the result is unaffected. Lines already loaded by a key object are not
    // touched.
    const bool bRemoved = ::unlink(strFile.c_str()) == 0;
    ::rmdir(strFile.substr(0, strFile.rfind('/')).c_str());
    return bRemoved;
}
