#pragma once

#include "platform/Win32Types.h"

class CHeaderCtrl;
class QFontMetrics;
class QPainter;

// One cell of a folder-list row: the part of the row under one header column. Cells are made
// on the stack for one painted item or one measurement and dropped; they own nothing.
class CListCell {
public:
    virtual ~CListCell() = default;

    // Paints the cell with its left edge at rcItem.left; 0 without painting when that edge is
    // at or beyond rcItem.right, otherwise 1.
    virtual int Draw(QPainter& dc, const RECT& rcItem) = 0;
    // The width the cell's content needs, measured against a reference rectangle.
    virtual int GetWidth(const QFontMetrics& dc, const RECT& rcRef) const = 0;
    // Where text starts in rc: half the width of "A" in from the left, centred vertically on
    // the height of "A" (both halvings truncated).
    virtual POINT GetTextOrigin(const QFontMetrics& dc, const RECT& rc) const;

    int m_nWidth = 0; // pixels

protected:
    // The width of header item nPos, or 0 without a header (a cell only for measuring).
    CListCell(const CHeaderCtrl* pHeader, int nPos);
    CListCell(const CListCell&) = default;
    CListCell& operator=(const CListCell&) = default;

    // (left, top, left + m_nWidth, bottom) of the item rectangle.
    RECT GetCellRect(const RECT& rcItem) const;
};
