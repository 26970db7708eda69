#pragma once

#include <string_view>

// An immutable byte string in one pointer: every folder node keeps one, so
// it costs 8 bytes in the node plus one block holding the length, the bytes
// and a NUL; the empty string allocates nothing.
class CCompactString {
public:
    CCompactString() = default;
    explicit CCompactString(std::string_view str);
    CCompactString(const CCompactString& other) : CCompactString(other.View()) {}
    CCompactString& operator=(const CCompactString& other);
    ~CCompactString();

    std::string_view View() const;
    // The bytes with a terminating NUL.
    const char* CStr() const;
    bool IsEmpty() const { return m_pBlock == nullptr; }

private:
    char* m_pBlock = nullptr;
};
