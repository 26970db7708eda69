/*
 * Writes a ratio as percentage text with a chosen number of decimals into the caller's buffer, or
 * refuses a buffer that is too small.
 */
#include "listchart/CPercentFormat.h"

#include "listchart/DecimalText.h"

#include <algorithm>
#include <climits>

CPercentFormat::CPercentFormat(double dRatio, bool bParens, bool bPercentSign, int nDecimals)
    : m_dRatio(dRatio), m_bParens(bParens), m_bPercentSign(bPercentSign), m_nDecimals(nDecimals) {}

bool CPercentFormat::Format(char* pBuffer, size_t nSize) const {
    // This one test covers all the writes below, which check no bounds themselves. On false the
    // buffer is left untouched.
    if (nSize < MIN_BUFFER_SIZE) {
        return false;
    }
    // Both parts are truncated separately, so 0.999999 shows 99.9, never 100.0.
    const long long nInteger =
        std::clamp<long long>(TruncateToInt64(m_dRatio * 100.0), INT_MIN, INT_MAX);
    // A ratio of 0.1234 with one decimal gives nInteger 12 and nScaled 123, which carries the
    // decimal as its last digit.
    const long long nScaled =
        TruncateToInt64(static_cast<double>(DecimalPower(m_nDecimals)) * m_dRatio * 100.0);

    char* pOut = pBuffer;
    if (m_bParens) {
        *pOut++ = '(';
    }
    pOut = WriteDecimalText(pOut, nInteger, nScaled, m_nDecimals, false);
    if (m_bPercentSign) {
        *pOut++ = '%';
    }
    if (m_bParens) {
        *pOut++ = ')';
    }
    *pOut = '\0';
    return true;
}
