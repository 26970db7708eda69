#pragma once

#include "listchart/CListCell.h"

// The name of a row, left-aligned at the base's text origin. The text (UTF-8) is borrowed.
class CNameCell : public CListCell {
public:
    CNameCell(const CHeaderCtrl* pHeader, int nPos, const char* pszText);

    int Draw(QPainter& dc, const RECT& rcItem) override;
    // Half the width of "A" plus the text's width.
    int GetWidth(const QFontMetrics& dc, const RECT& rcRef) const override;

    const char* m_pszText;
};
