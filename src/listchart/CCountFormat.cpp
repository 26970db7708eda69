/*
 * Turns a count into text through FormatNumber.
 */
#include "listchart/CCountFormat.h"

#include "listchart/NumberFormat.h"

CCountFormat::CCountFormat(uint32_t nCount, bool bGrouping)
    : m_nCount(nCount), m_bGrouping(bGrouping) {}

bool CCountFormat::Format(char* pBuffer, size_t nSize) const {
    // FormatNumber is not told the size, so the room is checked beforehand.
    if (nSize < MIN_BUFFER_SIZE) {
        return false;
    }
    FormatNumber(m_nCount, pBuffer, m_bGrouping);
    return true;
}
