/*
 * Takes a cell's width from its header item once, at construction, and derives the cell's
 * rectangle from it and the text's starting point from the font.
 */
#include "listchart/CListCell.h"

#include "listchart/GdiPaint.h"
#include "platform/ui/CHeaderCtrl.h"

#include <QFontMetrics>

CListCell::CListCell(const CHeaderCtrl* pHeader, int nPos)
    : m_nWidth(pHeader != nullptr ? pHeader->GetItemWidth(nPos) : 0) {}

POINT CListCell::GetTextOrigin(const QFontMetrics& dc, const RECT& rc) const {
    const SIZE size = GetTextExtentPoint(dc, QStringLiteral("A"));
    // With an "A" 9 wide and 15 high in a row 20 high, text starts 4 to the right and 2 down.
    return POINT{rc.left + size.cx / 2, rc.top + (rc.Height() - size.cy) / 2};
}

RECT CListCell::GetCellRect(const RECT& rcItem) const {
    return RECT{rcItem.left, rcItem.top, rcItem.left + m_nWidth, rcItem.bottom};
}
