#include "platform/ui/DisplayText.h"

#include <QTextDocument>

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// Embeddings and overrides (U+202A to U+202E) and isolates (U+2066 to
// U+2069): they change the order of the text after them.
bool IsDirectionControl(char16_t ch) {
    return (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069);
}

bool HasRightToLeft(const QString& strText) {
    for (qsizetype i = 0; i < strText.size(); ++i) {
        // Whole code points, so that a character beyond the first plane
        // (Adlam, Hanifi Rohingya) is seen as what it is.
        char32_t ch = strText[i].unicode();
        if (strText[i].isHighSurrogate() && i + 1 < strText.size() &&
            strText[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(strText[i], strText[i + 1]);
            ++i;
        }
        switch (QChar::direction(ch)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

QString DisplayText(const std::string& str) {
    QString strText = QString::fromUtf8(str.data(), static_cast<qsizetype>(str.size()));
    for (QChar& ch : strText) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u == 0x7F || IsDirectionControl(u)) {
            ch = QChar::ReplacementCharacter;
        }
    }
    return strText;
}

QString DisplayName(const std::string& strName) {
    return IsolateDirection(DisplayText(strName));
}

QString DisplayPath(const std::string& strPath) {
    const QString strText = DisplayText(strPath);
    if (!HasRightToLeft(strText)) {
        return strText;
    }
    QString strOut;
    qsizetype nStart = 0;
    while (nStart <= strText.size()) {
        qsizetype nEnd = strText.indexOf(u'/', nStart);
        if (nEnd < 0) {
            nEnd = strText.size();
        }
        strOut += IsolateDirection(strText.mid(nStart, nEnd - nStart));
        if (nEnd < strText.size()) {
            strOut += u'/';
        }
        nStart = nEnd + 1;
    }
    return strOut;
}

QString IsolateDirection(const QString& strText) {
    if (!HasRightToLeft(strText)) {
        return strText;
    }
    return QChar(kFirstStrongIsolate) + strText + QChar(kPopDirectionalIsolate);
}

QString PlainToolTip(const QString& strText) {
    // A tip that looks like markup ("<b>x</b>") would be shown as markup: it
    // is escaped, on one line with its spaces kept. Any other is plain text
    // already, which a tip keeps on one line unless it is wider than the
    // screen.
    if (!Qt::mightBeRichText(strText)) {
        return strText;
    }
    return QStringLiteral("<p style=\"white-space:pre\">") + strText.toHtmlEscaped() +
           QStringLiteral("</p>");
}
