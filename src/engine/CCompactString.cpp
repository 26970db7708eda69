/*
 * Packs a 32-bit length, the bytes and a NUL into one malloc block, so that "abc" takes 4 + 3 + 1
 * = 8 bytes, while a null pointer stands for the empty string.
 */
#include "engine/CCompactString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

CCompactString::CCompactString(std::string_view str) {
    if (str.empty()) {
        return;
    }
    uint32_t nLength = static_cast<uint32_t>(str.size());
    m_pBlock = static_cast<char*>(std::malloc(sizeof(nLength) + nLength + 1));
    if (m_pBlock == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(m_pBlock, &nLength, sizeof(nLength));
    std::memcpy(m_pBlock + sizeof(nLength), str.data(), nLength);
    m_pBlock[sizeof(nLength) + nLength] = '\0';
}

CCompactString& CCompactString::operator=(const CCompactString& other) {
    if (this != &other) {
        // The copy is made before anything changes, so a failed allocation leaves this string as
        // it was; the old block is freed with copy.
        CCompactString copy(other);
        std::swap(m_pBlock, copy.m_pBlock);
    }
    return *this;
}

CCompactString::~CCompactString() {
    std::free(m_pBlock);
}

std::string_view CCompactString::View() const {
    if (m_pBlock == nullptr) {
        return std::string_view();
    }
    uint32_t nLength;
    std::memcpy(&nLength, m_pBlock, sizeof(nLength));
    return std::string_view(m_pBlock + sizeof(nLength), nLength);
}

const char* CCompactString::CStr() const {
    return m_pBlock == nullptr ? "" : m_pBlock + sizeof(uint32_t);
}
