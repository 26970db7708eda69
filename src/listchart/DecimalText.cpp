/*
 * Builds fixed-point text from integers: TruncateToInt64 brings a double into 64-bit range,
 * DecimalPower gives the scale, and WriteDecimalText joins the integer part to digits taken from
 * the scaled value.
 */
#include "listchart/DecimalText.h"

#include "listchart/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

long long TruncateToInt64(double dValue) {
    if (std::isnan(dValue)) {
        return 0;
    }
    // 2^63 is exact as a double; anything at or beyond it saturates.
    constexpr double dLimit = 9223372036854775808.0;
    // Casting a double outside the range is undefined behaviour, so both ends are caught before
    // the cast.
    if (dValue >= dLimit) {
        return INT64_MAX;
    }
    if (dValue <= -dLimit) {
        return INT64_MIN;
    }
    return static_cast<long long>(dValue);
}

long long DecimalPower(int nDecimals) {
    const int nCount = std::clamp(nDecimals, 0, DECIMAL_TEXT_MAX_DECIMALS);
    long long nPower = 1;
    for (int i = 0; i < nCount; ++i) {
        nPower *= 10;
    }
    return nPower;
}

char* WriteDecimalText(char* pOut, long long nInteger, long long nScaled, int nDecimals,
                       bool bGrouping) {
    // Both are tested because -0.5 has an integer part of 0, and only nScaled still carries the
    // sign.
    if (nInteger < 0 || nScaled < 0) {
        *pOut++ = '-';
    }
    // Magnitude without negating INT64_MIN.
    const uint64_t nMagnitude =
        nInteger < 0 ? 0 - static_cast<uint64_t>(nInteger) : static_cast<uint64_t>(nInteger);
    const auto nShown = static_cast<uint32_t>(std::min<uint64_t>(nMagnitude, UINT32_MAX));
    FormatNumber(nShown, pOut, bGrouping);
    pOut += std::strlen(pOut);

    const int nCount = std::clamp(nDecimals, 0, DECIMAL_TEXT_MAX_DECIMALS);
    if (nCount > 0) {
        const long long nPower = DecimalPower(nCount);
        // With nInteger 12, nScaled 1205 and two decimals this leaves 5; filling from the right
        // writes "05", giving "12.05".
        long long nFraction = nScaled % nPower;
        if (nFraction < 0) {
            nFraction = -nFraction;
        }
        *pOut++ = '.';
        for (int i = nCount - 1; i >= 0; --i) {
            pOut[i] = static_cast<char>('0' + nFraction % 10);
            nFraction /= 10;
        }
        pOut += nCount;
    }
    *pOut = '\0';
    return pOut;
}
