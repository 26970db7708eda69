#pragma once

#include "listchart/CValueFormat.h"

// A plain decimal number with a fixed count of truncated decimals, e.g. "0.2500".
class CDecimalFormat : public CValueFormat {
public:
    static constexpr size_t MIN_BUFFER_SIZE = 32;
    static constexpr size_t TEXT_BUFFER_SIZE = 128;

    double m_dValue = 0.0;
    bool m_bGrouping = false; // thousands separators in the integer part
    int m_nDecimals = 0;      // digits after the point

    CDecimalFormat() = default;
    CDecimalFormat(double dValue, bool bGrouping, int nDecimals);

    bool Format(char* pBuffer, size_t nSize) const override;
    size_t GetTextBufferSize() const override { return TEXT_BUFFER_SIZE; }
};
