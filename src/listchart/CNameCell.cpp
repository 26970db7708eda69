/*
 * Draws a row's name, shortened where needed, and tells whether it fits whole. Drawing and the fit
 * test take the room from the same calculation, so both follow the column's width and the item's
 * right edge.
 */
#include "listchart/CNameCell.h"

#include "listchart/GdiPaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

CNameCell::CNameCell(const CHeaderCtrl* pHeader, int nPos, const QString& strText)
    : CListCell(pHeader, nPos), m_strText(strText) {}

int CNameCell::GetTextRoom(const QFontMetrics& dc, const RECT& rcItem) const {
    const RECT rcCell = GetCellRect(rcItem);
    // The nearer right edge limits the text: cell edge 200, item edge 150 and origin 4 leave 146.
    // An origin beyond that edge gives a negative room, which Draw raises to 0.
    return std::min(rcCell.right, rcItem.right) - GetTextOrigin(dc, rcCell).x;
}

bool CNameCell::Fits(const QFontMetrics& dc, const RECT& rcItem) const {
    return dc.horizontalAdvance(m_strText) <= GetTextRoom(dc, rcItem);
}

int CNameCell::Draw(QPainter& dc, const RECT& rcItem) {
    const RECT rcCell = GetCellRect(rcItem);
    if (rcCell.left >= rcItem.right) {
        return 0;
    }
    const QFontMetrics metrics = dc.fontMetrics();
    const POINT pt = GetTextOrigin(metrics, rcCell);
    // A name cut at the edge would read as another name: it ends in "…" instead.
    const QString strShown =
        metrics.elidedText(m_strText, Qt::ElideRight, std::max(0, GetTextRoom(metrics, rcItem)));
    ExtTextOutClipped(dc, pt.x, pt.y, TA_LEFT, rcCell, strShown);
    return 1;
}

int CNameCell::GetWidth(const QFontMetrics& dc, const RECT& /*rcRef*/) const {
    return GetTextExtentPoint(dc, QStringLiteral("A")).cx / 2 +
           GetTextExtentPoint(dc, m_strText).cx;
}
