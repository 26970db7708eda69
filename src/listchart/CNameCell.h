#pragma once

#include "listchart/CListCell.h"

#include <QString>

// The name of a row, left-aligned at the base's text origin: the text as it is shown
// (DisplayPath). A name wider than the part of the cell that is in view ends in "…".
class CNameCell : public CListCell {
public:
    CNameCell(const CHeaderCtrl* pHeader, int nPos, const QString& strText);

    int Draw(QPainter& dc, const RECT& rcItem) override;
    // Half the width of "A" plus the text's width.
    int GetWidth(const QFontMetrics& dc, const RECT& rcRef) const override;
    // Whether the whole text fits the cell left of rcItem's right edge, with the cell's left
    // edge at rcItem.left.
    bool Fits(const QFontMetrics& dc, const RECT& rcItem) const;

    QString m_strText;

private:
    // The room for the text from its origin to the cell's right edge in view.
    int GetTextRoom(const QFontMetrics& dc, const RECT& rcItem) const;
};
