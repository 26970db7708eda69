#include "platform/ui/PathElision.h"

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

} // namespace

QString ElidePath(const QString& strPath, const QFontMetrics& metrics, int nWidth) {
    if (metrics.horizontalAdvance(strPath) <= nWidth) {
        return strPath;
    }
    // The first name, with the root's separator before it.
    const qsizetype nHeadEnd = strPath.indexOf('/', strPath.startsWith('/') ? 1 : 0);
    QString strBest;
    if (nHeadEnd > 0) {
        const QString strHead = strPath.left(nHeadEnd + 1) + kEllipsis;
        // From the last name backwards, one more name while they fit.
        qsizetype nFrom = strPath.lastIndexOf('/');
        while (nFrom > nHeadEnd) {
            const QString strTry = strHead + strPath.mid(nFrom);
            if (metrics.horizontalAdvance(strTry) > nWidth) {
                break;
            }
            strBest = strTry;
            nFrom = strPath.lastIndexOf('/', nFrom - 1);
        }
    }
    return strBest.isEmpty() ? metrics.elidedText(strPath, Qt::ElideMiddle, nWidth) : strBest;
}
