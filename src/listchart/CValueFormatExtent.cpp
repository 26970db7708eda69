// CValueFormat::GetTextExtent lives in the folder list's library, the one
// that measures with Qt, so that the formatters themselves need no Qt.

#include "listchart/CValueFormat.h"

#include <QFontMetrics>
#include <QString>

SIZE CValueFormat::GetTextExtent(const QFontMetrics& dc) const {
    const QString strText = QString::fromUtf8(GetText());
    return SIZE{dc.horizontalAdvance(strText), dc.height()};
}
