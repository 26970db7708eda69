#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The progress line that tormaven-scan writes to a terminal: one line,
// rewritten in place (a carriage return, the text, an erase to the line's
// end) at most ten times a second, cut to the terminal's width so that it
// never wraps, and erased before the result is written. A folder's name is
// shown as a terminal can show it safely: a control character or a byte
// that is no UTF-8 becomes "?". Only the thread that made it uses it.
class CProgressLine {
public:
    // fd: the terminal the line goes to.
    explicit CProgressLine(int fd);
    CProgressLine(const CProgressLine&) = delete;
    CProgressLine& operator=(const CProgressLine&) = delete;

    // True when the line was never shown or was shown a tenth of a second
    // ago or longer.
    bool IsDue() const;
    // Shows the figures so far and the folder being read.
    void Show(uint64_t nFolders, uint64_t nFiles, uint64_t nBytes, const std::string& strFolder);
    // Erases the line when one is shown.
    void Erase();

    // The line's text, at most nColumns - 1 columns wide (the last column
    // is left free, where some terminals wrap at once): the figures and
    // the time, then as much of the folder's path as fits, its end kept.
    static std::string Format(uint64_t nFolders, uint64_t nFiles, uint64_t nBytes,
                              std::chrono::seconds elapsed, const std::string& strFolder,
                              int nColumns);

private:
    int m_fd;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_shown;
    bool m_bShown = false;
};
