#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes bytes to a descriptor through a buffer of its own, so that a
// stream of small pieces makes few system calls. The first failure is kept
// and every later write is dropped; Finish reports it. The descriptor stays
// the caller's.
class CBufferedWriter {
public:
    static constexpr size_t kDefaultBufferBytes = 1 << 16;

    explicit CBufferedWriter(int fd, size_t nBufferBytes = kDefaultBufferBytes);
    CBufferedWriter(const CBufferedWriter&) = delete;
    CBufferedWriter& operator=(const CBufferedWriter&) = delete;

    void Write(std::string_view bytes);
    void Put(char ch);
    // Writes what the buffer holds; returns 0, or the errno of the first
    // failure.
    int Finish();
    int GetError() const { return m_nError; }

private:
    void Flush();

    int m_fd;
    size_t m_nBufferBytes;
    std::string m_buffer;
    int m_nError = 0;
};
