/*
 * Packs a local path into MIME data as a file URI and as plain bytes, and reads a path back from a
 * URI list that holds a single entry.
 */
#include "platform/ui/PathMimeData.h"

#include "platform/FileUri.h"

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QString>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

} // namespace

std::unique_ptr<QMimeData> MakePathMimeData(const std::string& strPath) {
    auto pMime = std::make_unique<QMimeData>();
    // Lines of text/uri-list end in CRLF, a lone one included.
    pMime->setData(kUriList, QByteArray::fromStdString(FileUriOfPath(strPath) + "\r\n"));
    pMime->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(strPath));
    return pMime;
}

std::optional<std::string> SingleLocalPath(const QMimeData& mime) {
    if (!mime.hasFormat(kUriList)) {
        return std::nullopt;
    }
    std::optional<std::string> strPath;
    int nUris = 0;
    const QList<QByteArray> lines = mime.data(kUriList).split('\n');
    for (QByteArray line : lines) {
        // Splitting at "\n" leaves the "\r" on each line; trimming removes it before the URI is
        // decoded.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        // Counted before decoding, so a URI that gives no path still makes a list of two
        // ambiguous.
        ++nUris;
        strPath = PathOfFileUri(line.toStdString());
    }
    return nUris == 1 ? strPath : std::nullopt;
}
