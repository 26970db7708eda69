/*
 * Gathers small pieces in a string and hands them to write when the next would overflow the limit;
 * Finish must come last, as nothing else flushes the tail.
 */
#include "platform/CBufferedWriter.h"

#include <cerrno>
#include <unistd.h>

CBufferedWriter::CBufferedWriter(int fd, size_t nBufferBytes)
    : m_fd(fd), m_nBufferBytes(nBufferBytes) {
    m_buffer.reserve(m_nBufferBytes);
}

void CBufferedWriter::Write(std::string_view bytes) {
    if (m_buffer.size() + bytes.size() > m_nBufferBytes) {
        Flush();
    }
    // With a limit of 10, 4 bytes held and 12 new, the 4 went out above and the 12 follow now,
    // keeping the order.
    if (bytes.size() > m_nBufferBytes) {
        m_buffer.assign(bytes);
        Flush();
        return;
    }
    m_buffer.append(bytes);
}

void CBufferedWriter::Put(char ch) {
    if (m_buffer.size() >= m_nBufferBytes) {
        Flush();
    }
    m_buffer.push_back(ch);
}

int CBufferedWriter::Finish() {
    Flush();
    return m_nError;
}

void CBufferedWriter::Flush() {
    size_t nDone = 0;
    // After a failure the loop is skipped and the bytes are just cleared.
    while (m_nError == 0 && nDone < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + nDone, m_buffer.size() - nDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO ends the loop.
            m_nError = n < 0 ? errno : EIO;
            break;
        }
        nDone += static_cast<size_t>(n);
    }
    m_buffer.clear();
}
