#include "platform/ui/CStaticCtrl.h"

#include "platform/ui/MnemonicText.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CStaticCtrl::CStaticCtrl(const QString& strMarked, QWidget* pParent)
    : QLabel(WithoutMnemonicMarks(strMarked), pParent), m_strMarked(strMarked) {
    // Template texts and the names shown in value fields are never markup.
    setTextFormat(Qt::PlainText);
}

void CStaticCtrl::SetMarkedText(const QString& strMarked) {
    m_strMarked = strMarked;
    setText(WithoutMnemonicMarks(strMarked));
}

void CStaticCtrl::paintEvent(QPaintEvent* pEvent) {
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
