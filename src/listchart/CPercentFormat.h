#pragma once

#include "listchart/CValueFormat.h"

// A share from 0.0 to 1.0 as a truncated percentage, e.g. "(12.3%)".
class CPercentFormat : public CValueFormat {
public:
    static constexpr size_t MIN_BUFFER_SIZE = 32;
    static constexpr size_t TEXT_BUFFER_SIZE = 128;

    double m_dRatio = 0.0;
    bool m_bParens = false;      // enclose in parentheses
    bool m_bPercentSign = false; // append "%"
    int m_nDecimals = 0;         // digits after the point

    CPercentFormat() = default;
    CPercentFormat(double dRatio, bool bParens, bool bPercentSign, int nDecimals);

    bool Format(char* pBuffer, size_t nSize) const override;
    size_t GetTextBufferSize() const override { return TEXT_BUFFER_SIZE; }
};
