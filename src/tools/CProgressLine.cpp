/*
 * Turns the figures and a path into one line of terminal text and writes it over the line before.
 * A caller asks IsDue, then calls Show, which notes the time, asks for the terminal's width anew
 * and has Format build the text; Erase clears the line and makes the next one due at once. Format
 * measures the path in columns, not bytes, so it splits the path into glyphs first and drops whole
 * ones from its front.
 */
#include "tools/CProgressLine.h"

#include "listchart/NumberFormat.h"

#include <cerrno>
#include <clocale>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr auto kInterval = std::chrono::milliseconds(100);
// The width taken when the terminal does not tell its own.
constexpr int kDefaultColumns = 80;
constexpr const char* kCutMark = "...";
// Must equal the columns of kCutMark, as kGapWidth must those of kGap: Format reserves room by the
// numbers but appends the strings.
constexpr int kCutMarkWidth = 3;
constexpr const char* kGap = "  ";
constexpr int kGapWidth = 2;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

// One character as the terminal is given it: its bytes and its columns.
struct Glyph {
    std::string strBytes;
    // 0 for a combining mark, 2 for a wide character.
    int nWidth;
};

// The UTF-8 character set for reading names, whatever the tool's locale;
// null where the system lacks it (then every byte above ASCII shows as
// "?").
locale_t Utf8Locale() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return utf8;
}

std::vector<Glyph> TerminalGlyphs(const std::string& str) {
    std::vector<Glyph> glyphs;
    const locale_t utf8 = Utf8Locale();
    // uselocale switches the calling thread alone, so mbrtowc and wcwidth read UTF-8 here while
    // other threads keep their locale.
    const locale_t previous = utf8 != locale_t{} ? ::uselocale(utf8) : locale_t{};
    std::mbstate_t state{};
    for (size_t i = 0; i < str.size();) {
        const auto ch = static_cast<unsigned char>(str[i]);
        if (ch < 0x80 || utf8 == locale_t{}) {
            const bool bPrintable = ch >= 0x20 && ch < 0x7f;
            glyphs.push_back({bPrintable ? std::string(1, str[i]) : std::string("?"), 1});
            ++i;
            continue;
        }
        wchar_t wc = 0;
        const size_t n = std::mbrtowc(&wc, str.data() + i, str.size() - i, &state);
        // Invalid bytes, or a character cut off by the string's end: the state is reset and one
        // byte skipped, so reading resumes at the next. "a", 0xFF, "b" gives "a?b".
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
            state = std::mbstate_t{};
            glyphs.push_back({"?", 1});
            ++i;
            continue;
        }
        const int nWidth = ::wcwidth(wc);
        if (nWidth < 0 || std::iswcntrl(static_cast<wint_t>(wc)) != 0) {
            glyphs.push_back({"?", 1});
        } else {
            glyphs.push_back({str.substr(i, n), nWidth});
        }
        i += n;
    }
    if (utf8 != locale_t{}) {
        ::uselocale(previous);
    }
    return glyphs;
}

std::string Grouped(uint64_t n) {
    char buffer[FORMAT_NUMBER64_BUFFER_SIZE];
    return FormatNumber64(n, buffer, true);
}

std::string Counted(uint64_t n, const char* pszOne, const char* pszMany) {
    return Grouped(n) + " " + (n == 1 ? pszOne : pszMany);
}

std::string TwoDigits(long long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// M:SS, or H:MM:SS from an hour on.
std::string ElapsedText(std::chrono::seconds elapsed) {
    // A negative time counts as zero. 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5
    // seconds: "1:02:05".
    const long long nSeconds = elapsed.count() < 0 ? 0 : elapsed.count();
    const long long nHours = nSeconds / kSecondsPerHour;
    const long long nMinutes = nSeconds % kSecondsPerHour / kSecondsPerMinute;
    const std::string strSeconds = TwoDigits(nSeconds % kSecondsPerMinute);
    if (nHours == 0) {
        return std::to_string(nMinutes) + ":" + strSeconds;
    }
    return std::to_string(nHours) + ":" + TwoDigits(nMinutes) + ":" + strSeconds;
}

int TerminalColumns(int fd) {
    struct winsize size = {};
    // A terminal may report success with zero columns, which counts as unknown.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kDefaultColumns;
}

void WriteAll(int fd, const std::string& str) {
    size_t nDone = 0;
    while (nDone < str.size()) {
        // write may take only part of the text, so the loop goes on from nDone; a failure other
        // than an interrupting signal drops the rest silently.
        const ssize_t n = ::write(fd, str.data() + nDone, str.size() - nDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        nDone += static_cast<size_t>(n);
    }
}

} // namespace

CProgressLine::CProgressLine(int fd) : m_fd(fd), m_start(std::chrono::steady_clock::now()) {}

bool CProgressLine::IsDue() const {
    // m_shown means nothing before the first Show, hence the flag is tested first.
    return !m_bShown || std::chrono::steady_clock::now() - m_shown >= kInterval;
}

void CProgressLine::Show(uint64_t nFolders, uint64_t nFiles, uint64_t nBytes,
                         const std::string& strFolder) {
    m_shown = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(m_shown - m_start);
    // Back to the line's start, the text, and away with what is left of a
    // longer line before.
    WriteAll(m_fd, "\r" +
                       Format(nFolders, nFiles, nBytes, elapsed, strFolder, TerminalColumns(m_fd)) +
                       "\x1b[K");
    m_bShown = true;
}

void CProgressLine::Erase() {
    if (m_bShown) {
        WriteAll(m_fd, "\r\x1b[K");
        m_bShown = false;
    }
}

std::string CProgressLine::Format(uint64_t nFolders, uint64_t nFiles, uint64_t nBytes,
                                  std::chrono::seconds elapsed, const std::string& strFolder,
                                  int nColumns) {
    // 80 columns leave 79 for text; a width of 1 or less gives an empty line.
    const int nMax = nColumns > 1 ? nColumns - 1 : 0;
    std::string strLine = Counted(nFolders, "folder", "folders") + ", " +
                          Counted(nFiles, "file", "files") + ", " +
                          Counted(nBytes, "byte", "bytes") + ", " + ElapsedText(elapsed);
    // The figures are ASCII: one column per byte.
    if (static_cast<int>(strLine.size()) >= nMax) {
        strLine.resize(static_cast<size_t>(nMax));
        return strLine;
    }
    // Can be negative: 78 columns of figures out of 79 leave -1, and then the path is left out.
    const int nRoom = nMax - static_cast<int>(strLine.size()) - kGapWidth;
    const std::vector<Glyph> glyphs = TerminalGlyphs(strFolder);
    int nWidth = 0;
    for (const Glyph& glyph : glyphs) {
        nWidth += glyph.nWidth;
    }
    // Too long: the path's end, where the folder's own name is, after the
    // mark; no path where not even one character fits after it.
    size_t nFirst = 0;
    if (nWidth > nRoom) {
        nFirst = glyphs.size();
        // Steps back from the end while the glyphs fit beside the mark. With nRoom 10,
        // "/data/photos" (12 columns) has 7 left for its tail and becomes ".../photos".
        for (int nTail = 0;
             nFirst > 0 && nTail + glyphs[nFirst - 1].nWidth <= nRoom - kCutMarkWidth; --nFirst) {
            nTail += glyphs[nFirst - 1].nWidth;
        }
    }
    // Also true for an empty path, so no gap is left trailing.
    if (nFirst == glyphs.size()) {
        return strLine;
    }
    strLine += kGap;
    if (nFirst > 0) {
        strLine += kCutMark;
    }
    for (size_t i = nFirst; i < glyphs.size(); ++i) {
        strLine += glyphs[i].strBytes;
    }
    return strLine;
}
