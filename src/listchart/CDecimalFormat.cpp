#include "listchart/CDecimalFormat.h"

#include "listchart/DecimalText.h"

CDecimalFormat::CDecimalFormat(double dValue, bool bGrouping, int nDecimals)
    : m_dValue(dValue), m_bGrouping(bGrouping), m_nDecimals(nDecimals) {}

bool CDecimalFormat::Format(char* pBuffer, size_t nSize) const {
    if (nSize < MIN_BUFFER_SIZE) {
        return false;
    }
    // A negative value is written as "-" and the digits of its magnitude, e.g. -0.25 as
    // "-0.2500"; integer parts beyond 4,294,967,295 saturate.
    const long long nInteger = TruncateToInt64(m_dValue);
    const long long nScaled =
        TruncateToInt64(static_cast<double>(DecimalPower(m_nDecimals)) * m_dValue);
    WriteDecimalText(pBuffer, nInteger, nScaled, m_nDecimals, m_bGrouping);
    return true;
}
