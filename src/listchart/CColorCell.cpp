#include "listchart/CColorCell.h"

#include "listchart/CItemPalette.h"
#include "listchart/GdiPaint.h"

#include <QPainter>

CColorCell::CColorCell(const CHeaderCtrl* pHeader, int nPos, const CItemPalette* pPalette,
                       int nIndex)
    : CListCell(pHeader, nPos), m_pPalette(pPalette), m_nIndex(nIndex) {}

int CColorCell::Draw(QPainter& dc, const RECT& rcItem) {
    RECT rc = GetCellRect(rcItem);
    if (rc.left >= rcItem.right) {
        return 0;
    }
    rc.left += 2;
    rc.top += 2;
    rc.right -= 2;
    rc.bottom -= 2;
    if (rc.Width() <= 0) {
        return 0;
    }
    if (rc.Height() > 0) {
        // A GDI rectangle: the outline in the device context's default pen (black, one
        // pixel) on the box's inner edge, the inside filled with the brush.
        dc.save();
        dc.setPen(QPen(Qt::black, 0));
        dc.setBrush(ToQColor(m_pPalette->GetColor(m_nIndex)));
        dc.drawRect(QRect(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
        dc.restore();
    }
    return 1;
}

int CColorCell::GetWidth(const QFontMetrics& /*dc*/, const RECT& rcRef) const {
    return (3 * rcRef.Height() - 12) / 2;
}
