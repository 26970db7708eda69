// The main window at a device pixel ratio of 2: it scales as a whole, so its grab has twice
// the pixels, the one-pixel lines of the header, the chart's frame and the colour boxes are all
// there, and every label and button text fits its control as at ratio 1.

#include "TormavenDlgFixture.h"

#include "listchart/CItemPalette.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

namespace {

// Colours no theme uses, so that each line can be told from the others.
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kLight = RGB(1, 254, 2);
constexpr COLORREF kShadow = RGB(3, 4, 250);
constexpr COLORREF kDark = RGB(250, 3, 4);
constexpr COLORREF kLight3d = RGB(250, 250, 5);

constexpr int kLineColors[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW,
                               COLOR_3DLIGHT};

class HighDpiTest : public TormavenDlgTest {
protected:
    void SetUp() override {
        TormavenDlgTest::SetUp();
        OverrideSysColor(COLOR_BTNFACE, kFace);
        OverrideSysColor(COLOR_BTNHIGHLIGHT, kLight);
        OverrideSysColor(COLOR_BTNSHADOW, kShadow);
        OverrideSysColor(COLOR_3DDKSHADOW, kDark);
        OverrideSysColor(COLOR_3DLIGHT, kLight3d);
    }
    void TearDown() override {
        for (int nIndex : kLineColors) {
            OverrideSysColor(nIndex, -1);
        }
        TormavenDlgTest::TearDown();
    }
};

QImage Grab(QWidget* pWidget) {
    return pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool IsColor(const QImage& image, int x, int y, COLORREF color) {
    return (image.pixel(x, y) & 0xFFFFFFu) == (ToQColor(color).rgb() & 0xFFFFFFu);
}

// Device rows (or columns) in which color covers at least nMinRun pixels.
int LinesOf(const QImage& image, COLORREF color, bool bHorizontal, int nMinRun) {
    const int nLines = bHorizontal ? image.height() : image.width();
    const int nLength = bHorizontal ? image.width() : image.height();
    int nFound = 0;
    for (int i = 0; i < nLines; ++i) {
        int nRun = 0;
        for (int j = 0; j < nLength; ++j) {
            if (bHorizontal ? IsColor(image, j, i, color) : IsColor(image, i, j, color)) {
                ++nRun;
            }
        }
        nFound += nRun >= nMinRun ? 1 : 0;
    }
    return nFound;
}

TEST_F(HighDpiTest, TheWindowDoublesItsPixelsAndKeepsEveryOnePixelLine) {
    CTempTree tree;
    tree.MakeFile("alpha/f", 300000);
    tree.MakeFile("beta/f", 200000);
    tree.MakeFile("gamma/f", 100000);
    Open(tree.Path());
    ASSERT_EQ(m_pDlg->devicePixelRatioF(), 2.0);
    const QImage window = Grab(m_pDlg.get());
    EXPECT_EQ(window.size(), m_pDlg->size() * 2);

    // The header: one light line along the top, and the dark right edge of every item.
    const QImage header = Grab(Header());
    EXPECT_GE(LinesOf(header, kLight, true, header.width() * 9 / 10), 1);
    EXPECT_GE(LinesOf(header, kDark, false, header.height() * 8 / 10), Header()->GetItemCount());

    // The chart's two-ring frame: each of its four colours makes a horizontal and a vertical
    // line along the chart's sides.
    const QImage chart = Grab(m_pDlg->GetDlgItem(IDC_PIE_CHART));
    for (COLORREF color : {kShadow, kLight, kDark, kLight3d}) {
        EXPECT_GE(LinesOf(chart, color, true, chart.width() * 8 / 10), 1) << std::hex << color;
        EXPECT_GE(LinesOf(chart, color, false, chart.height() * 8 / 10), 1) << std::hex << color;
    }

    // The first colour box of the list, framed in black on all four sides.
    const QImage list = Grab(List()->viewport());
    const RECT rcRow = List()->GetItemRect(0);
    const COLORREF crBox = CItemPalette::Global().GetColor(0);
    QRect box;
    for (int y = rcRow.top * 2; y < rcRow.bottom * 2; ++y) {
        for (int x = 0; x < list.width(); ++x) {
            if (IsColor(list, x, y, crBox)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(box.isEmpty());
    const QPoint center = box.center();
    constexpr COLORREF kBlack = RGB(0, 0, 0);
    EXPECT_TRUE(IsColor(list, box.left() - 1, center.y(), kBlack));
    EXPECT_TRUE(IsColor(list, box.right() + 1, center.y(), kBlack));
    EXPECT_TRUE(IsColor(list, center.x(), box.top() - 1, kBlack));
    EXPECT_TRUE(IsColor(list, center.x(), box.bottom() + 1, kBlack));

    // Texts fit their controls in logical pixels, as at ratio 1.
    for (int nId :
         {IDC_LABEL_CURRENT, IDC_LABEL_FILE_SIZE, IDC_LABEL_DISK_SIZE, IDC_LABEL_FREE_SIZE,
          IDC_LABEL_FILES, IDC_LABEL_ALLOC_SIZE, IDC_LABEL_FOLDERS, IDC_LABEL_SLACK_SIZE}) {
        const QWidget* pLabel = m_pDlg->GetDlgItem(nId);
        EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(QString::fromStdString(Value(nId))),
                  pLabel->width())
            << Value(nId);
    }
    for (int nId : {IDC_UP, IDC_DOWN, IDC_START}) {
        const auto* pButton = static_cast<QAbstractButton*>(m_pDlg->GetDlgItem(nId));
        QString strText = pButton->text();
        strText.remove('&');
        EXPECT_LT(pButton->fontMetrics().horizontalAdvance(strText), pButton->width())
            << strText.toStdString();
    }
}

} // namespace
