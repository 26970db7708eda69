/*
 * Writes the difference of two sizes as text with a sign, or without one when it is zero. The sign
 * comes first, CSizeFormat writes the figure behind it, and an optional mark goes last.
 */
#include "listchart/CSizeChangeFormat.h"

#include "listchart/CSizeFormat.h"

#include <cstring>

// Subtracting the smaller size from the larger keeps the unsigned result from wrapping: 5 to 3
// gives magnitude 2, shrunk.
CSizeChangeFormat::CSizeChangeFormat(uint64_t nOld, uint64_t nNew, SizeUnit nUnit, bool bGrouping,
                                     bool bUnitSuffix)
    : m_nMagnitude(nNew >= nOld ? nNew - nOld : nOld - nNew), m_bShrunk(nNew < nOld),
      m_nUnit(nUnit), m_bGrouping(bGrouping), m_bUnitSuffix(bUnitSuffix) {}

bool CSizeChangeFormat::Format(char* pBuffer, size_t nSize) const {
    if (nSize < MIN_BUFFER_SIZE + (m_strMark.empty() ? 0 : m_strMark.size() + 1)) {
        return false;
    }
    // A 3-byte mark reserves 4 bytes, one for the space before it.
    const size_t nMarkRoom = m_strMark.empty() ? 0 : m_strMark.size() + 1;
    if (m_nMagnitude == 0) {
        CSizeFormat(0, m_nUnit, m_bGrouping, m_bUnitSuffix).Format(pBuffer, nSize - nMarkRoom);
    } else {
        pBuffer[0] = m_bShrunk ? '-' : '+';
        CSizeFormat(m_nMagnitude, m_nUnit, m_bGrouping, m_bUnitSuffix)
            .Format(pBuffer + 1, nSize - nMarkRoom - 1);
    }
    if (!m_strMark.empty()) {
        const size_t nLength = std::strlen(pBuffer);
        pBuffer[nLength] = ' ';
        std::memcpy(pBuffer + nLength + 1, m_strMark.data(), m_strMark.size());
        pBuffer[nLength + 1 + m_strMark.size()] = '\0';
    }
    return true;
}
