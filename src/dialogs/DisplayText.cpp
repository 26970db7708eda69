/*
 * Decodes first and then replaces control characters one for one, so the loop leaves the text's
 * length unchanged.
 */
#include "dialogs/DisplayText.h"

QString DisplayText(const std::string& str) {
    QString strText = QString::fromUtf8(str.data(), static_cast<qsizetype>(str.size()));
    for (QChar& ch : strText) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) {
            ch = QChar::ReplacementCharacter;
        }
    }
    return strText;
}
