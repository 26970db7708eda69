#pragma once

#include "listchart/CValueFormat.h"

#include <cstdint>

// A file or folder count as a decimal number.
class CCountFormat : public CValueFormat {
public:
    static constexpr size_t MIN_BUFFER_SIZE = 32;
    static constexpr size_t TEXT_BUFFER_SIZE = 96;

    uint32_t m_nCount = 0;
    bool m_bGrouping = false; // thousands separators

    CCountFormat() = default;
    CCountFormat(uint32_t nCount, bool bGrouping);

    bool Format(char* pBuffer, size_t nSize) const override;
    size_t GetTextBufferSize() const override { return TEXT_BUFFER_SIZE; }
};
