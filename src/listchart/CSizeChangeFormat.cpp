#include "listchart/CSizeChangeFormat.h"

#include "listchart/CSizeFormat.h"

CSizeChangeFormat::CSizeChangeFormat(uint64_t nOld, uint64_t nNew, SizeUnit nUnit, bool bGrouping,
                                     bool bUnitSuffix)
    : m_nMagnitude(nNew >= nOld ? nNew - nOld : nOld - nNew), m_bShrunk(nNew < nOld),
      m_nUnit(nUnit), m_bGrouping(bGrouping), m_bUnitSuffix(bUnitSuffix) {}

bool CSizeChangeFormat::Format(char* pBuffer, size_t nSize) const {
    if (nSize < MIN_BUFFER_SIZE) {
        return false;
    }
    if (m_nMagnitude == 0) {
        return CSizeFormat(0, m_nUnit, m_bGrouping, m_bUnitSuffix).Format(pBuffer, nSize);
    }
    pBuffer[0] = m_bShrunk ? '-' : '+';
    return CSizeFormat(m_nMagnitude, m_nUnit, m_bGrouping, m_bUnitSuffix)
        .Format(pBuffer + 1, nSize - 1);
}
