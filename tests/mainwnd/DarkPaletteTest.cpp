// The main window under a dark desktop palette: the list is drawn in the palette's colours
// with readable names, and the colour boxes and the chart keep the item palette.

#include "TormavenDlgFixture.h"

#include "listchart/CItemPalette.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"
#include "support/DarkPalettes.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <set>

namespace {

// The palette belongs to the whole application, so it is saved before each test and put back after
// the base fixture's TearDown; otherwise later tests would run in the dark colours.
class DarkPaletteTest : public TormavenDlgTest {
protected:
    void SetUp() override {
        TormavenDlgTest::SetUp();
        m_saved = QApplication::palette();
    }
    void TearDown() override {
        TormavenDlgTest::TearDown();
        QApplication::setPalette(m_saved);
    }
    QPalette m_saved;
};

// Alpha is forced to opaque here and in Rgb, so that set lookups compare only red, green and blue.
std::set<QRgb> ColorsOf(const QImage& image) {
    std::set<QRgb> colors;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colors.insert(image.pixel(x, y) | 0xFF000000u);
        }
    }
    return colors;
}

QRgb Rgb(COLORREF color) {
    return ToQColor(color).rgb() | 0xFF000000u;
}

TEST_F(DarkPaletteTest, TheListFollowsThePaletteAndTheItemColoursStay) {
    for (const QPalette& palette : DarkPalettes()) {
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        QApplication::setPalette(palette);
        CTempTree tree;
        // Sizes of 3:2:1 give every folder a broad slice, so each item colour should cover whole
        // pixels in the chart.
        tree.MakeFile("alpha/f", 300000);
        tree.MakeFile("beta/f", 200000);
        tree.MakeFile("gamma/f", 100000);
        Open(tree.Path());
        const QImage list =
            List()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const std::set<QRgb> listColors = ColorsOf(list);
        // A pixel near the bottom right corner, away from the three rows, stands for the empty
        // background.
        EXPECT_EQ(list.pixel(list.width() - 2, list.height() - 2) | 0xFF000000u,
                  Rgb(GetSysColor(COLOR_WINDOW)));
        // The names' ink stands out from the background as much as the text colour does.
        const QColor background = ToQColor(GetSysColor(COLOR_WINDOW));
        const RECT rcName = Header()->GetItemRect(Header()->GetItemCount() - 1);
        // 1 is the lowest possible contrast ratio, that of two equal colours. The maximum is taken
        // because smoothed glyph edges blend into the background, and only pixels fully covered by
        // ink show the real text colour.
        double dBest = 1;
        for (int y = 0; y < List()->GetItemRect(2).bottom; ++y) {
            for (int x = rcName.left; x < list.width(); ++x) {
                dBest = std::max(dBest, ContrastRatio(QColor(list.pixel(x, y)), background));
            }
        }
        EXPECT_GE(dBest, 4.5);
        const QImage chart = m_pDlg->GetDlgItem(IDC_PIE_CHART)
                                 ->grab()
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const std::set<QRgb> chartColors = ColorsOf(chart);
        // Only the presence of each colour is checked, not its position, so this does not depend
        // on the order of rows or slices.
        for (int i = 0; i < 3; ++i) {
            const QRgb item = Rgb(CItemPalette::Global().GetColor(i));
            EXPECT_TRUE(listColors.count(item) > 0) << "colour box " << i;
            EXPECT_TRUE(chartColors.count(item) > 0) << "slice " << i;
        }
        // The window is destroyed before the tree it shows goes out of scope, and the next pass
        // opens a new one under the next palette.
        m_pDlg.reset();
    }
}

} // namespace
