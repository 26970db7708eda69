/*
 * Paints an etched frame with a caption cut into its top edge. The widget stores only the marked
 * text; frame position and caption gap are worked out from the current font and size at each
 * paint, so a new font or size needs no other bookkeeping. Painting order matters: the frame comes
 * first, then a face-coloured patch over its top edge, then the text on that patch.
 */
#include "platform/ui/CGroupBox.h"

#include "platform/ui/GdiConvert.h"
#include "platform/ui/MnemonicText.h"
#include "platform/ui/SystemMetrics.h"

#include <QFontMetrics>
#include <QPainter>

CGroupBox::CGroupBox(const QString& strMarked, QWidget* pParent)
    : QWidget(pParent), m_strMarked(strMarked) {
    // Only a frame: clicks go to the dialog.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString CGroupBox::GetText() const {
    return WithoutMnemonicMarks(m_strMarked);
}

void CGroupBox::SetText(const QString& strMarked) {
    m_strMarked = strMarked;
    update();
}

// The frame starts half a text line down and still ends at the widget's bottom: with a font height
// of 16 and a widget height of 100 it runs from 8 to 100.
QRect CGroupBox::GetFrameRect() const {
    const int nTop = fontMetrics().height() / 2;
    return QRect(0, nTop, width(), height() - nTop);
}

void CGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const RECT rc = FromQRect(GetFrameRect());
    const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Etched: a shadow rectangle with a highlight one a pixel to the lower
    // right.
    FillSolid(painter, rc.left, rc.top, rc.Width() - 1, 1, crShadow);
    FillSolid(painter, rc.left, rc.top, 1, rc.Height() - 1, crShadow);
    FillSolid(painter, rc.right - 2, rc.top, 1, rc.Height() - 1, crShadow);
    FillSolid(painter, rc.left, rc.bottom - 2, rc.Width() - 1, 1, crShadow);
    FillSolid(painter, rc.left + 1, rc.top + 1, rc.Width() - 3, 1, crHighlight);
    FillSolid(painter, rc.left + 1, rc.top + 1, 1, rc.Height() - 3, crHighlight);
    FillSolid(painter, rc.right - 1, rc.top, 1, rc.Height(), crHighlight);
    FillSolid(painter, rc.left, rc.bottom - 1, rc.Width(), 1, crHighlight);
    if (m_strMarked.isEmpty()) {
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const int x = metrics.averageCharWidth();
    // Measuring and drawing share these flags, so the gap fits the text as it is drawn.
    const int nFlags = Qt::AlignLeft | Qt::AlignTop | MnemonicTextFlags(this);
    const int cx = metrics.size(nFlags, m_strMarked).width();
    // Clears two pixels of the edge on either side of the text: with x 6 and a text width of 40,
    // columns 4 to 47.
    FillSolid(painter, x - 2, 0, cx + 4, metrics.height(), GetSysColor(COLOR_BTNFACE));
    painter.setPen(ToQColor(GetSysColor(isEnabled() ? COLOR_BTNTEXT : COLOR_BTNSHADOW)));
    painter.drawText(QRect(x, 0, cx, metrics.height()), nFlags, m_strMarked);
}
