/*
 * Advances through the loaded frames on timer ticks and shows the current one as Qt's override
 * cursor while a Begin is open. Nested calls only change the count, so at most one entry of the
 * override stack belongs to this object.
 */
#include "dialogs/CAnimatedCursor.h"

#include "platform/ui/CursorResources.h"

#include <QApplication>

CAnimatedCursor::CAnimatedCursor(int nTicksPerFrame, int nFrames, const uint32_t* pnCursorIDs)
    : m_nFrames(nFrames), m_nTicksPerFrame(nTicksPerFrame) {
    m_phCursors.reserve(static_cast<size_t>(nFrames));
    for (int i = 0; i < nFrames; ++i) {
        m_phCursors.push_back(LoadCursorResource(static_cast<int>(pnCursorIDs[i] & 0xFFFFU)));
    }
}

CAnimatedCursor::~CAnimatedCursor() {
    // One restore is enough at any nesting depth, as only the outermost Begin pushed a cursor.
    if (m_nBusy > 0) {
        QApplication::restoreOverrideCursor();
    }
}

const QCursor& CAnimatedCursor::GetFrameCursor(int nFrame) const {
    return m_phCursors[static_cast<size_t>(nFrame)];
}

void CAnimatedCursor::Begin() {
    if (m_nBusy == 0) {
        QApplication::setOverrideCursor(GetFrameCursor(m_nFrame));
    }
    ++m_nBusy;
}

void CAnimatedCursor::End() {
    // An End without its Begin would pop someone else's cursor.
    if (m_nBusy == 0) {
        return;
    }
    if (--m_nBusy == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void CAnimatedCursor::Tick() {
    // The frame also advances while idle, so Begin may start with any frame.
    if (++m_nTick < m_nTicksPerFrame) {
        return;
    }
    m_nTick = 0;
    if (++m_nFrame >= m_nFrames) {
        m_nFrame = 0;
    }
    Apply();
}

bool CAnimatedCursor::Apply() {
    if (m_nBusy <= 0) {
        return false;
    }
    // Replaces the top entry; setting a new one here would leave entries that End never pops.
    QApplication::changeOverrideCursor(GetFrameCursor(m_nFrame));
    return true;
}
