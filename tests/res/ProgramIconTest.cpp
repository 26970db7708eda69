// The program's icon: the window's sizes and the icon theme's PNGs that
// the build draws come from the same drawing, which keeps its outline
// inside the image at every size.

#include "res/Resources.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

const int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

TEST(ProgramIconTest, TheWindowsIconIsTheDrawingAtSixteenAndThirtyTwo) {
    const QIcon icon = LoadProgramIcon();
    for (int nSize : {16, 32}) {
        EXPECT_EQ(icon.pixmap(QSize(nSize, nSize)).toImage().convertToFormat(QImage::Format_ARGB32),
                  RenderProgramIcon(nSize).convertToFormat(QImage::Format_ARGB32))
            << nSize;
    }
}

TEST(ProgramIconTest, TheThemesPngsAreTheDrawingWithItsOutlineInside) {
    for (int nSize : kThemeSizes) {
        SCOPED_TRACE(nSize);
        const QString strFile =
            QStringLiteral(TORMAVEN_ICON_DIR "/%1x%1/apps/tormaven.png").arg(nSize);
        const QImage png(strFile);
        ASSERT_FALSE(png.isNull()) << strFile.toStdString();
        EXPECT_EQ(png.size(), QSize(nSize, nSize));
        EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32),
                  RenderProgramIcon(nSize).convertToFormat(QImage::Format_ARGB32));
        // The outline is dark blue at the middle of each edge, with a
        // transparent corner outside, the disk teal and the slice yellow.
        const int nMid = nSize / 2;
        for (const QPoint& pt :
             {QPoint(nMid, 0), QPoint(nMid, nSize - 1), QPoint(0, nMid), QPoint(nSize - 1, nMid)}) {
            const QColor edge = png.pixelColor(pt);
            EXPECT_GT(edge.alpha(), 0) << pt.x() << "," << pt.y();
            EXPECT_GT(edge.blue(), edge.green()) << pt.x() << "," << pt.y();
        }
        EXPECT_EQ(png.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(png.pixelColor(nSize / 4, nSize * 3 / 4), QColor(0, 160, 160));
        EXPECT_EQ(png.pixelColor(nSize * 3 / 4, nSize * 3 / 8), QColor(255, 200, 0));
    }
}

} // namespace
