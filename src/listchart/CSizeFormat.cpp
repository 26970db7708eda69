/*
 * Turns a byte count into text with integer arithmetic only, splitting it by the chosen unit and
 * leaving the whole part to FormatNumber64. The size check comes before any write, so a refused
 * buffer stays untouched.
 */
#include "listchart/CSizeFormat.h"

#include "listchart/NumberFormat.h"

#include <cstring>

CSizeFormat::CSizeFormat(uint64_t nSize, SizeUnit nUnit, bool bGrouping, bool bUnitSuffix)
    : m_nSize(nSize), m_nUnit(nUnit), m_bGrouping(bGrouping), m_bUnitSuffix(bUnitSuffix) {}

bool CSizeFormat::Format(char* pBuffer, size_t nSize) const {
    if (nSize < MIN_BUFFER_SIZE) {
        return false;
    }
    constexpr uint64_t nKilo = 1024;
    constexpr uint64_t nMega = 1048576;

    switch (m_nUnit) {
    case SIZE_UNIT_KB: {
        FormatNumber64(m_nSize / nKilo, pBuffer, m_bGrouping);
        if (m_bUnitSuffix) {
            std::strcat(pBuffer, " KB");
        }
        break;
    }
    case SIZE_UNIT_MB: {
        // The remainder is below 2^20, so ten times it fits 32 bits; the shift truncates.
        const auto nRest = static_cast<uint32_t>(m_nSize % nMega);
        // At most 9, so one digit is enough. For 1,572,864 bytes nRest is 524,288, and 5,242,880
        // >> 20 gives 5, shown as "1.5".
        const uint32_t nTenth = (nRest * 10) >> 20;
        FormatNumber64(m_nSize / nMega, pBuffer, m_bGrouping);
        char* pEnd = pBuffer + std::strlen(pBuffer);
        *pEnd++ = '.';
        *pEnd++ = static_cast<char>('0' + nTenth);
        *pEnd = '\0';
        if (m_bUnitSuffix) {
            std::strcat(pEnd, " MB");
        }
        break;
    }
    default:
        FormatNumber64(m_nSize, pBuffer, m_bGrouping);
        break;
    }
    return true;
}
