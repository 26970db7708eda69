/*
 * Checks that a path keeps its exact bytes on the clipboard, and that a drop gives a path only
 * when its URI list names a single local file. The first test writes through MakePathMimeData and
 * reads back with SingleLocalPath; the second feeds SingleLocalPath hand-made data.
 */
#include "platform/ui/PathMimeData.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PathMimeData, ClipboardKeepsThePathsBytes) {
    struct Case {
        std::string strPath;
        std::string strUriList;
    };
    // The bytes E9 and FF here are not valid UTF-8, so decoding the path as text would lose them;
    // the URI list carries them as %E9 and %FF.
    const Case cases[] = {
        {"/home/u/Big Folder", "file:///home/u/Big%20Folder\r\n"},
        {"/tmp/caf\xe9/\xff", "file:///tmp/caf%E9/%FF\r\n"},
    };
    for (const Case& c : cases) {
        // The clipboard takes ownership of the data, hence release().
        QApplication::clipboard()->setMimeData(MakePathMimeData(c.strPath).release());
        const QMimeData* pMime = QApplication::clipboard()->mimeData();
        ASSERT_NE(pMime, nullptr);
        EXPECT_EQ(pMime->data(QStringLiteral("text/uri-list")).toStdString(), c.strUriList);
        EXPECT_EQ(pMime->data(QStringLiteral("text/plain")).toStdString(), c.strPath);
        EXPECT_EQ(SingleLocalPath(*pMime), c.strPath);
    }
}

TEST(PathMimeData, DropNamesOneLocalPathOnly) {
    struct Case {
        const char* pszUriList;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"file:///tmp/a%E9\r\n", "/tmp/a\xe9"},
        {"# from a file manager\r\nfile:///tmp/a\r\n", "/tmp/a"},
        {"file:///tmp/a\r\nfile:///tmp/b\r\n", std::nullopt},
        {"smb://server/share\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), c.pszUriList);
        EXPECT_EQ(SingleLocalPath(mime), c.path) << c.pszUriList;
    }
    // Plain text alone is no drop, even if it reads like an absolute path.
    QMimeData textOnly;
    textOnly.setText(QStringLiteral("/tmp/a"));
    EXPECT_EQ(SingleLocalPath(textOnly), std::nullopt);
}

} // namespace
