#include "platform/ui/CStaticCtrl.h"

#include "platform/ui/MnemonicText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

CStaticCtrl::CStaticCtrl(const QString& strMarked, QWidget* pParent)
    : QLabel(WithoutMnemonicMarks(strMarked), pParent), m_strMarked(strMarked) {
    // Template texts and the names shown in value fields are never markup.
    setTextFormat(Qt::PlainText);
}

void CStaticCtrl::SetMarkedText(const QString& strMarked) {
    m_strMarked = strMarked;
    setText(WithoutMnemonicMarks(strMarked));
}

void CStaticCtrl::SetShrinkToFit(bool bShrink) {
    m_bShrinkToFit = bShrink;
    update();
}

QFont CStaticCtrl::GetFittedFont() const {
    QFont fitted = font();
    if (!m_bShrinkToFit || text().isEmpty()) {
        return fitted;
    }
    // Two columns kept free, so that the end of the text is seen to be its end.
    const int cxRoom = contentsRect().width() - 2 * margin() - indent() - 2;
    const qreal dWidth = QFontMetricsF(fitted).horizontalAdvance(text());
    if (dWidth <= cxRoom || cxRoom <= 0) {
        return fitted;
    }
    // Scaled by the room, then down in small steps until the text fits.
    qreal dPixels = QFontInfo(fitted).pixelSize() * cxRoom / dWidth;
    fitted.setPixelSize(std::max(1, static_cast<int>(dPixels)));
    while (fitted.pixelSize() > 1 && QFontMetricsF(fitted).horizontalAdvance(text()) > cxRoom) {
        fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    return fitted;
}

void CStaticCtrl::paintEvent(QPaintEvent* pEvent) {
    if (m_bShrinkToFit && !HasMnemonic(m_strMarked)) {
        const QFont fitted = GetFittedFont();
        if (fitted != font()) {
            QPainter painter(this);
            drawFrame(&painter);
            painter.setFont(fitted);
            QStyleOption option;
            option.initFrom(this);
            const int nMargin = margin();
            const QRect rc =
                contentsRect().adjusted(nMargin + indent(), nMargin, -nMargin, -nMargin);
            const int nFlags =
                static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
                Qt::TextSingleLine;
            style()->drawItemText(&painter, rc, nFlags, option.palette, isEnabled(), text(),
                                  foregroundRole());
            return;
        }
    }
    // Only a text of its own with a key letter, in a label without an indent,
    // is drawn here; everything else as a label draws it.
    if (!HasMnemonic(m_strMarked) || text() != WithoutMnemonicMarks(m_strMarked) || indent() > 0) {
        QLabel::paintEvent(pEvent);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const int nMargin = margin();
    const QRect rc = contentsRect().adjusted(nMargin, nMargin, -nMargin, -nMargin);
    int nFlags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
                 MnemonicTextFlags(this);
    if (wordWrap()) {
        nFlags |= Qt::TextWordWrap;
    }
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, rc, nFlags, option.palette, isEnabled(), m_strMarked,
                          foregroundRole());
}
