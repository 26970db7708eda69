/*
 * Lays out a cell of figures from its right edge leftwards: the share first, then the value at a
 * fixed distance. Draw and GetWidth both take the margin from GetTextOrigin and the share's room
 * from GetWidestPercentWidth, so a change to either moves the drawing and the reserved width
 * together.
 */
#include "listchart/CValueCell.h"

#include "listchart/CFontMeasure.h"
#include "listchart/CPercentFormat.h"
#include "listchart/GdiPaint.h"

#include <QFontMetrics>
#include <QPainter>

CValueCell::CValueCell(const CHeaderCtrl* pHeader, int nPos, const CValueFormat* pValue,
                       const CPercentFormat* pPercent)
    : CListCell(pHeader, nPos), m_pValue(pValue), m_pPercent(pPercent) {}

int CValueCell::Draw(QPainter& dc, const RECT& rcItem) {
    const RECT rcCell = GetCellRect(rcItem);
    if (rcCell.left >= rcItem.right) {
        return 0;
    }
    const QFontMetrics metrics = dc.fontMetrics();
    POINT pt = GetTextOrigin(metrics, rcCell);
    if (pt.x <= rcCell.left) {
        return 1;
    }
    if (m_pPercent != nullptr) {
        ExtTextOutClipped(dc, pt.x, pt.y, TA_RIGHT, rcCell,
                          QString::fromUtf8(m_pPercent->GetText()));
        if (m_pValue != nullptr) {
            // Steps by the widest share, not the drawn one: beside "(5.0%)" and "(100.0%)" the
            // values end at the same x.
            pt.x -= GetWidestPercentWidth(metrics);
            if (pt.x <= rcCell.left) {
                return 1;
            }
        }
    }
    if (m_pValue != nullptr) {
        ExtTextOutClipped(dc, pt.x, pt.y, TA_RIGHT, rcCell, QString::fromUtf8(m_pValue->GetText()));
    }
    return 1;
}

int CValueCell::GetWidth(const QFontMetrics& dc, const RECT& rcRef) const {
    // rcRef.right cancels out: with an "A" 8 wide and right at 200, the origin is 196 and the two
    // margins take 8.
    const int nMargin = rcRef.right - GetTextOrigin(dc, rcRef).x;
    int nWidth = 2 * nMargin;
    if (m_pPercent != nullptr) {
        nWidth += GetWidestPercentWidth(dc);
    }
    if (m_pValue != nullptr) {
        nWidth += m_pValue->GetFittingExtent(CFontMeasure(dc)).cx;
    }
    return nWidth;
}

POINT CValueCell::GetTextOrigin(const QFontMetrics& dc, const RECT& rc) const {
    const POINT pt = CListCell::GetTextOrigin(dc, rc);
    const SIZE size = GetTextExtentPoint(dc, QStringLiteral("A"));
    return POINT{rc.right - size.cx / 2, pt.y};
}

int CValueCell::GetWidestPercentWidth(const QFontMetrics& dc) const {
    // Works on a copy, since the formatter is borrowed; the callers have checked m_pPercent for
    // null.
    CPercentFormat widest = *m_pPercent;
    widest.m_dRatio = 1.0;
    return widest.GetTextExtent(CFontMeasure(dc)).cx;
}
