/*
 * Draws a name inside its column or measures it, decoding the UTF-8 text anew each time.
 */
#include "listchart/CNameCell.h"

#include "listchart/GdiPaint.h"

#include <QFontMetrics>
#include <QPainter>

// Only the pointer is stored, so the caller's string has to live as long as the cell is used.
CNameCell::CNameCell(const CHeaderCtrl* pHeader, int nPos, const char* pszText)
    : CListCell(pHeader, nPos), m_pszText(pszText) {}

int CNameCell::Draw(QPainter& dc, const RECT& rcItem) {
    const RECT rcCell = GetCellRect(rcItem);
    // Wide columns to the left can push this cell past the row's right edge, where nothing of it
    // would show.
    if (rcCell.left >= rcItem.right) {
        return 0;
    }
    const POINT pt = GetTextOrigin(dc.fontMetrics(), rcCell);
    ExtTextOutClipped(dc, pt.x, pt.y, TA_LEFT, rcCell, QString::fromUtf8(m_pszText));
    return 1;
}

int CNameCell::GetWidth(const QFontMetrics& dc, const RECT& /*rcRef*/) const {
    return GetTextExtentPoint(dc, QStringLiteral("A")).cx / 2 +
           GetTextExtentPoint(dc, QString::fromUtf8(m_pszText)).cx;
}
