/*
 * Counts nested calls and holds one wait cursor while the count is above zero.
 */
#include "dialogs/CExpansionCursor.h"

void CExpansionCursor::Begin() {
    if (m_nBusy++ == 0) {
        m_waitCursor.emplace();
    }
}

void CExpansionCursor::End() {
    if (m_nBusy > 0 && --m_nBusy == 0) {
        m_waitCursor.reset();
    }
}
