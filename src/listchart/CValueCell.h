#pragma once

#include "listchart/CListCell.h"

class CPercentFormat;
class CValueFormat;

// A cell of figures, right-aligned: a value (a size or a count) and a share. The share sits
// at the right edge; the value ends where the widest share, "(100.0%)", would begin, so the
// values of all rows line up however wide each share is. Either may be absent; the formatters
// are borrowed.
class CValueCell : public CListCell {
public:
    CValueCell(const CHeaderCtrl* pHeader, int nPos, const CValueFormat* pValue,
               const CPercentFormat* pPercent);

    int Draw(QPainter& dc, const RECT& rcItem) override;
    // Margins of half an "A" on both sides, the widest share and the value.
    int GetWidth(const QFontMetrics& dc, const RECT& rcRef) const override;
    // The right-hand origin: half the width of "A" in from the right.
    POINT GetTextOrigin(const QFontMetrics& dc, const RECT& rc) const override;

    const CValueFormat* m_pValue;
    const CPercentFormat* m_pPercent;

private:
    // The width of the share text at a ratio of 1.0.
    int GetWidestPercentWidth(const QFontMetrics& dc) const;
};
