// Names and paths as the window shows them: control characters and direction controls as
// replacement characters, names in right-to-left scripts isolated in their own direction.

#include "platform/ui/DisplayText.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <string>

namespace {

const QString kFsi(QChar(0x2068));
const QString kPdi(QChar(0x2069));

TEST(DisplayText, ControlsAndDirectionControlsBecomeReplacementCharacters) {
    const struct {
        std::string strBytes;
        const char* pszShown;
    } cases[] = {
        {"plain name", "plain name"},
        {"new\nline", "new\uFFFDline"},
        {"tab\there", "tab\uFFFDhere"},
        {"cr\rdel\x7f", "cr\uFFFDdel\uFFFD"},
        {std::string("nul\0x", 5), "nul\uFFFDx"},
        {"bad\xff\xfe utf8", "bad\uFFFD\uFFFD utf8"},
        // Embeddings, overrides and isolates reorder what follows them.
        {"rtl\u202Eoverride", "rtl\uFFFDoverride"},
        {"\u202A\u202B\u202C\u202D", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\u2066\u2067\u2068\u2069", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Marks and the letters of every script stay.
        {"mark\u200F\u200E\u061C", "mark\u200F\u200E\u061C"},
        {"\u0645\u062c\u0644\u062f \u05e9\u05dc\u05d5\u05dd \U0001F4C1",
         "\u0645\u062c\u0644\u062f \u05e9\u05dc\u05d5\u05dd \U0001F4C1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayText(c.strBytes).toStdString(), c.pszShown) << c.strBytes;
    }
}

TEST(DisplayText, RightToLeftNamesAndTheNamesOfPathsAreIsolated) {
    const QString strArabic = QString::fromUtf8("\u0645\u062c\u0644\u062f");
    const QString strHebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd");
    const QString strAdlam = QString::fromUtf8("\U0001E900\U0001E901");
    // Left-to-right text is left as it is.
    EXPECT_EQ(DisplayName("folder 2024"), "folder 2024");
    EXPECT_EQ(DisplayPath("/home/user/2024"), "/home/user/2024");
    EXPECT_EQ(DisplayPath("\\\\NETWORK\\\\"), "\\\\NETWORK\\\\");
    EXPECT_EQ(DisplayName(strArabic.toStdString() + " 2024"), kFsi + strArabic + " 2024" + kPdi);
    EXPECT_EQ(DisplayName(strAdlam.toStdString()), kFsi + strAdlam + kPdi);
    // A mark of the right-to-left direction counts as right-to-left text.
    EXPECT_EQ(DisplayName("x\u200F"), kFsi + QString::fromUtf8("x\u200F") + kPdi);
    // Arabic-Indic digits are ordered as right-to-left numbers.
    EXPECT_EQ(DisplayName("\u0661\u0662"), kFsi + QString::fromUtf8("\u0661\u0662") + kPdi);
    EXPECT_EQ(
        DisplayPath("/data/" + strArabic.toStdString() + "/" + strHebrew.toStdString() + "/2024"),
        "/data/" + kFsi + strArabic + kPdi + "/" + kFsi + strHebrew + kPdi + "/2024");
    EXPECT_EQ(DisplayPath("//server/" + strArabic.toStdString()),
              "//server/" + kFsi + strArabic + kPdi);
    // The control characters go first, so no isolate of a name can be ended from inside.
    EXPECT_EQ(DisplayName(strArabic.toStdString() + "\u2069\u202Ex"),
              kFsi + strArabic + QString::fromUtf8("\uFFFD\uFFFDx") + kPdi);
}

// Drawn, a path keeps the order of its names: adding the last name, a number after a name in
// Arabic, changes nothing left of where the path up to it ends. Without the isolates the
// number would join the Arabic and be drawn in front of it.
TEST(DisplayText, APathIsDrawnInTheOrderOfItsNames) {
    QFont font("Arial");
    font.setPointSize(8);
    const QFontMetrics fm(font);
    const std::string strParent = "/data/\u0645\u062c\u0644\u062f/";
    auto draw = [&font](const QString& strText) {
        QImage image(400, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter dc(&image);
        dc.setFont(font);
        dc.setPen(Qt::black);
        dc.drawText(QPoint(2, 15), strText);
        return image;
    };
    const QString strParentShown = DisplayPath(strParent);
    const QImage parent = draw(strParentShown);
    for (const char* pszLast : {"2024", "x", "1.5"}) {
        SCOPED_TRACE(pszLast);
        const QImage whole = draw(DisplayPath(strParent + pszLast));
        int nFirstChange = -1;
        for (int x = 0; x < whole.width() && nFirstChange < 0; ++x) {
            for (int y = 0; y < whole.height(); ++y) {
                if (whole.pixel(x, y) != parent.pixel(x, y)) {
                    nFirstChange = x;
                    break;
                }
            }
        }
        ASSERT_GE(nFirstChange, 0);
        EXPECT_GE(nFirstChange, 2 + fm.horizontalAdvance(strParentShown) - 1);
    }
}

// A tip is never taken for markup, and stays on one line.
TEST(DisplayText, ATipShowsItsTextAsItIs) {
    const QString strTip = PlainToolTip("<b>bold</b> & \"quoted\"  two spaces");
    EXPECT_NE(strTip.indexOf("&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot;  two spaces"), -1)
        << strTip.toStdString();
    EXPECT_NE(strTip.indexOf("white-space:pre\""), -1);
    // Text that cannot be taken for markup is shown as it is.
    for (const char* pszPlain : {"Backup 2005-07-22", "under < 5 GB", "x & y"}) {
        EXPECT_FALSE(Qt::mightBeRichText(pszPlain)) << pszPlain;
        EXPECT_EQ(PlainToolTip(pszPlain), pszPlain);
    }
}

} // namespace
