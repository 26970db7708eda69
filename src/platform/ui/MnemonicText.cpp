/*
 * Both text scans read the "&" marks pairwise from left to right, and the widget's style hint
 * decides whether the key letter is underlined.
 */
#include "platform/ui/MnemonicText.h"

#include <QStyle>
#include <QStyleOption>
#include <QWidget>

QString WithoutMnemonicMarks(const QString& strText) {
    QString strOut;
    strOut.reserve(strText.size());
    for (qsizetype i = 0; i < strText.size(); ++i) {
        // The character after a mark is copied unexamined, so "&&" yields one "&" and its second
        // half is not taken as a new mark.
        if (strText[i] == u'&' && i + 1 < strText.size()) {
            ++i;
        }
        strOut += strText[i];
    }
    return strOut;
}

bool HasMnemonic(const QString& strText) {
    for (qsizetype i = 0; i + 1 < strText.size(); ++i) {
        if (strText[i] == u'&') {
            if (strText[i + 1] != u'&') {
                return true;
            }
            // Steps over the second half of "&&"; otherwise "a&&b" would report b as the key.
            ++i;
        }
    }
    return false;
}

int MnemonicTextFlags(const QWidget* pWidget) {
    QStyleOption option;
    option.initFrom(pWidget);
    int nFlags = Qt::TextShowMnemonic;
    if (pWidget->style()->styleHint(QStyle::SH_UnderlineShortcut, &option, pWidget) == 0) {
        nFlags |= Qt::TextHideMnemonic;
    }
    return nFlags;
}
