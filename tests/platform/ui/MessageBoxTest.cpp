#include "platform/ui/MessageBox.h"
#include "platform/Win32Types.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace {

// Shows a real message box with strCaption and returns its width, closing
// it as soon as it is up.
int WidthOfBoxWithCaption(const std::string& strCaption) {
    int nWidth = -1;
    QTimer::singleShot(0, [&nWidth] {
        if (QWidget* pBox = QApplication::activeModalWidget()) {
            nWidth = pBox->width();
            pBox->close();
        }
    });
    EXPECT_EQ(MessageBox(nullptr, "Failed to access the folder.", strCaption, MB_ICONSTOP), IDOK);
    return nWidth;
}

// The window manager cuts a caption the box is too narrow for, and the
// caption names the folder: the box is wide enough for it, as far as the
// screen allows, and short captions leave it as it was.
TEST(MessageBoxTest, BoxIsWideEnoughForItsCaption) {
    const int nPlain = WidthOfBoxWithCaption("Tormaven");
    ASSERT_GT(nPlain, 0);
    const std::string strLong =
        "/home/someone/a rather long folder name/with more below it/and more - Tormaven";
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int nCaption = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(strLong));
    const int nScreen = QApplication::primaryScreen()->availableGeometry().width();
    ASSERT_LT(nCaption + 160, nScreen) << "the caption must fit the test screen";
    EXPECT_GE(WidthOfBoxWithCaption(strLong), nCaption + 160);
    EXPECT_LE(WidthOfBoxWithCaption(std::string(4000, 'x')), nScreen);
    EXPECT_EQ(WidthOfBoxWithCaption("Tormaven"), nPlain);
}

// A message that names a folder which looks like markup ("<b>big</b>") shows the name as it
// is, tags and all.
TEST(MessageBoxTest, TheTextIsNeverTakenForMarkup) {
    const QString strText = "Couldn't open <b>big</b> files.";
    QString strShown;
    Qt::TextFormat nFormat = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            strShown = pBox->text();
            nFormat = pBox->textFormat();
            pBox->close();
        }
    });
    EXPECT_EQ(MessageBox(nullptr, strText.toStdString(), "Tormaven", MB_ICONSTOP), IDOK);
    EXPECT_EQ(strShown, strText);
    EXPECT_EQ(nFormat, Qt::PlainText);
}

} // namespace
