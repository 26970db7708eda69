#pragma once

#include "listchart/CListCell.h"

class CItemPalette;

// The colour box of a row: the palette colour of the item, inside a thin outline, two pixels
// in from the cell's edges.
class CColorCell : public CListCell {
public:
    CColorCell(const CHeaderCtrl* pHeader, int nPos, const CItemPalette* pPalette, int nIndex);

    int Draw(QPainter& dc, const RECT& rcItem) override;
    // (3 x reference height - 12) / 2.
    int GetWidth(const QFontMetrics& dc, const RECT& rcRef) const override;

    const CItemPalette* m_pPalette;
    int m_nIndex;
};
