// Paths shortened in the middle: the first name and the last ones stay.

#include "platform/ui/PathElision.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The pixel size is fixed, but the font family is the system's, so the tests measure their strings
// with these metrics and don't write widths as numbers.
QFontMetrics Metrics() {
    QFont font;
    font.setPixelSize(12);
    return QFontMetrics(font);
}

TEST(PathElision, KeepsTheFirstAndAsManyLastNamesAsFit) {
    const QFontMetrics metrics = Metrics();
    const QString strPath = "/home/someone/projects/2026/reports/quarterly/final draft";
    const auto width = [&](const QString& str) { return metrics.horizontalAdvance(str); };
    // Widths are measured from the expected strings, so the cases sit right on the limits: a
    // string still shows at exactly its own width, and one pixel less than
    // "/home/…/reports/quarterly/final draft" needs drops "reports" too.
    const struct {
        int nWidth;
        QString strShown;
    } cases[] = {
        {width(strPath), strPath},
        {width(strPath) + 40, strPath},
        {width("/home/\u2026/quarterly/final draft"), "/home/\u2026/quarterly/final draft"},
        {width("/home/\u2026/reports/quarterly/final draft") - 1,
         "/home/\u2026/quarterly/final draft"},
        {width("/home/\u2026/final draft"), "/home/\u2026/final draft"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ElidePath(strPath, metrics, c.nWidth), c.strShown) << c.nWidth;
    }
}

TEST(PathElision, WithoutRoomForTheLastNameElidesCharacters) {
    const QFontMetrics metrics = Metrics();
    const QString strPaths[] = {
        "/home/" + QString(300, 'x'),
        QString(200, 'y'),
        "relative/" + QString(100, 'z') + "/end",
    };
    for (const QString& strPath : strPaths) {
        const QString strShown = ElidePath(strPath, metrics, 120);
        // The checks leave open where the cut falls: the result must fit, hold an ellipsis and
        // keep the path's first and last characters. This suits the third path too, whose last
        // name is short while the one before it is long.
        EXPECT_LE(metrics.horizontalAdvance(strShown), 120) << strShown.toStdString();
        EXPECT_TRUE(strShown.contains(QChar(0x2026))) << strShown.toStdString();
        EXPECT_EQ(strShown.front(), strPath.front());
        EXPECT_EQ(strShown.back(), strPath.back());
    }
}

} // namespace
