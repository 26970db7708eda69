// The pie chart: the sunken frame, the slices of a folder's children on real
// totalled trees, the thin-slice rule, point rotation, and the owner-drawn
// button that hands its painting to its owner.

#include "listchart/PieChart.h"
#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "engine/SortOrder.h"
#include "listchart/CChartCircle.h"
#include "listchart/CDoublePoint.h"
#include "listchart/CPieSlice.h"
#include "platform/ui/COwnerDrawButton.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/SystemMetrics.h"
#include "res/StringTable.h"
#include "support/CTempTree.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// Distinct frame colours, so that each ring and side can be told apart.
constexpr COLORREF kShadow = RGB(10, 20, 30);
constexpr COLORREF kHighlight = RGB(240, 230, 220);
constexpr COLORREF kDkShadow = RGB(40, 50, 60);
constexpr COLORREF kLight = RGB(200, 190, 180);
constexpr COLORREF kFace = RGB(150, 160, 170);
// What the image holds where nothing was painted.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

// The item palette as the folder list and the chart share it.
constexpr COLORREF kPalette[16] = {
    RGB(0, 255, 255),   RGB(255, 0, 0),   RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0),
    RGB(128, 128, 128), RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128),   RGB(192, 192, 192),
};

constexpr COLORREF kCyan = kPalette[0];
constexpr COLORREF kRed = kPalette[1];
constexpr COLORREF kGreen = kPalette[2];

COLORREF Pixel(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// A fresh image filled with kUntouched, painted by fnPaint with the state
// of a fresh device context (black pen, white brush, no antialiasing of
// figures or text), as the chart control paints.
QImage Paint(int nWidth, int nHeight, const std::function<void(QPainter&)>& fnPaint) {
    QImage img(nWidth, nHeight, QImage::Format_RGB32);
    img.fill(QColor(GetRValue(kUntouched), GetGValue(kUntouched), GetBValue(kUntouched)));
    QPainter dc(&img);
    dc.setPen(QPen(Qt::black, 0));
    dc.setBrush(Qt::white);
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font("Arial");
    font.setPointSize(8);
    font.setStyleStrategy(QFont::NoAntialias);
    dc.setFont(font);
    fnPaint(dc);
    dc.end();
    return img;
}

// The pixel at dDistance from (nCx, nCy) in the direction dAngle (degrees,
// clockwise on the screen, 0 at 3 o'clock).
COLORREF PixelAtAngle(const QImage& img, int nCx, int nCy, double dAngle, double dDistance) {
    const double dRho = dAngle * std::numbers::pi / 180.0;
    const int x = static_cast<int>(std::lround(nCx + dDistance * std::cos(dRho)));
    const int y = static_cast<int>(std::lround(nCy + dDistance * std::sin(dRho)));
    return Pixel(img, x, y);
}

int CountPixels(const QImage& img, COLORREF color) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            n += Pixel(img, x, y) == color ? 1 : 0;
        }
    }
    return n;
}

// Sets the frame's system colours to the distinct test colours.
class ChartColors : public ::testing::Test {
protected:
    void SetUp() override {
        OverrideSysColor(COLOR_BTNSHADOW, kShadow);
        OverrideSysColor(COLOR_BTNHIGHLIGHT, kHighlight);
        OverrideSysColor(int(COLOR_3DDKSHADOW), kDkShadow);
        OverrideSysColor(int(COLOR_3DLIGHT), kLight);
        OverrideSysColor(COLOR_BTNFACE, kFace);
    }
    void TearDown() override {
        for (int nIndex : {int(COLOR_BTNSHADOW), int(COLOR_BTNHIGHLIGHT), int(COLOR_3DDKSHADOW),
                           int(COLOR_3DLIGHT), int(COLOR_BTNFACE)}) {
            OverrideSysColor(nIndex, -1);
        }
    }
};

// A calculation object over a totalled tree of tree's root, children in
// name order, the current folder set to strCurrent below the root ("" for
// the root itself).
std::unique_ptr<CDirInfoThread> MakeCalc(const CTempTree& tree, uint32_t nAllocUnit,
                                         const std::string& strCurrent = "") {
    auto pCalc = std::make_unique<CDirInfoThread>(0);
    auto pRoot = std::make_unique<CDirInfo>(nullptr, tree.Path(), false, true, nAllocUnit);
    pRoot->TotalUp(0);
    pRoot->Sort(SORT_NAME_ASC);
    pCalc->m_pRoot = pRoot.release();
    pCalc->m_pCurrent = pCalc->m_pRoot;
    if (!strCurrent.empty()) {
        const int i = pCalc->m_pRoot->FindChildByPath(tree.Sub(strCurrent));
        pCalc->m_pCurrent = pCalc->m_pRoot->GetChild(i);
    }
    return pCalc;
}

// The chart as the dialog paints it: frame, then slices in what is left.
constexpr int kChartSize = 120;
// Inside the frame: {2, 2, 118, 118}, so the centre is (60, 60), radius 52.
constexpr int kCx = 60;
constexpr int kCy = 60;
constexpr int kRadius = 52;

QImage PaintChart(CDirInfoThread* pCalc, int nPieChart, int* pResult = nullptr) {
    return Paint(kChartSize, kChartSize, [&](QPainter& dc) {
        RECT rc{0, 0, kChartSize, kChartSize};
        DrawChartFrame(dc, rc);
        const int nResult = DrawPieChart(dc, rc, pCalc, nPieChart);
        if (pResult != nullptr) {
            *pResult = nResult;
        }
    });
}

// True when every pixel inside the frame is button face.
bool InsideIsBlank(const QImage& img) {
    for (int y = 2; y < kChartSize - 2; ++y) {
        for (int x = 2; x < kChartSize - 2; ++x) {
            if (Pixel(img, x, y) != kFace) {
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

struct RotateCase {
    const char* pszName;
    CDoublePoint pt;
    double dAngle;
    CDoublePoint ptCenter;
    CDoublePoint ptExpected;
};

TEST(CDoublePointTest, RotateTurnsClockwiseOnTheScreenAboutTheCentre) {
    const RotateCase cases[] = {
        {"quarter turn clockwise", {10, 0}, 90.0, {0, 0}, {0, 10}},
        {"quarter turn back", {10, 0}, -90.0, {0, 0}, {0, -10}},
        {"half turn", {10, 0}, 180.0, {0, 0}, {-10, 0}},
        {"more than a full turn", {10, 0}, 450.0, {0, 0}, {0, 10}},
        {"more than a full turn back", {10, 0}, -450.0, {0, 0}, {0, -10}},
        {"about another centre", {15, 5}, 90.0, {5, 5}, {5, 15}},
        {"eighth turn",
         {60, 50},
         45.0,
         {50, 50},
         {50 + 5 * std::numbers::sqrt2, 50 + 5 * std::numbers::sqrt2}},
        {"point on the centre", {7, 8}, 123.0, {7, 8}, {7, 8}},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CDoublePoint pt = c.pt;
        pt.Rotate(c.dAngle, c.ptCenter);
        EXPECT_NEAR(pt.m_dX, c.ptExpected.m_dX, 1e-9);
        EXPECT_NEAR(pt.m_dY, c.ptExpected.m_dY, 1e-9);
    }
}

TEST(CDoublePointTest, RotateLeavesThePointExactlyWhereItIsForNearZeroAndWholeTurns) {
    // Below 0.0001 in magnitude nothing moves; whole turns come to 0 and
    // leave the coordinates bit for bit; 0.0001 itself already turns.
    const struct {
        double dAngle;
        bool bMoves;
    } cases[] = {
        {0.0, false},   {0.00005, false}, {-0.00009, false}, {360.0, false},
        {720.0, false}, {0.0001, true},   {-0.0001, true},   {0.001, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dAngle);
        CDoublePoint pt(1000.0, 0.0);
        pt.Rotate(c.dAngle, CDoublePoint(0.0, 0.0));
        if (c.bMoves) {
            EXPECT_NE(pt.m_dY, 0.0);
        } else {
            EXPECT_EQ(pt.m_dX, 1000.0);
            EXPECT_EQ(pt.m_dY, 0.0);
        }
    }
}

// ---------------------------------------------------------------------------

TEST_F(ChartColors, FramePaintsTwoSunkenRingsAroundTheFaceAndShrinksTheRectangle) {
    const RECT rcStart{3, 4, 23, 19};
    RECT rc = rcStart;
    const QImage img = Paint(30, 25, [&](QPainter& dc) { DrawChartFrame(dc, rc); });
    EXPECT_EQ(rc, (RECT{5, 6, 21, 17}));

    // Ring 0 is the outer edge, ring 1 the one inside it. The light pair
    // owns the top-right and the shadow pair the bottom-left corner.
    auto expected = [&](int x, int y) -> COLORREF {
        if (x < rcStart.left || x >= rcStart.right || y < rcStart.top || y >= rcStart.bottom) {
            return kUntouched;
        }
        for (int nRing = 0; nRing < 2; ++nRing) {
            const int l = rcStart.left + nRing;
            const int t = rcStart.top + nRing;
            const int r = rcStart.right - nRing;
            const int b = rcStart.bottom - nRing;
            const COLORREF upperLeft = nRing == 0 ? kShadow : kDkShadow;
            const COLORREF lowerRight = nRing == 0 ? kHighlight : kLight;
            if ((x == l && y >= t && y < b) || (y == t && x >= l && x < r - 1)) {
                return upperLeft;
            }
            if ((x == r - 1 && y >= t && y < b) || (y == b - 1 && x > l && x < r)) {
                return lowerRight;
            }
        }
        return kFace;
    };
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            ASSERT_EQ(Pixel(img, x, y), expected(x, y)) << "at " << x << ", " << y;
        }
    }
}

TEST_F(ChartColors, FrameKeepsThePaintersPenAndBrush) {
    Paint(20, 20, [](QPainter& dc) {
        const QPen pen(QColor(1, 2, 3), 0);
        dc.setPen(pen);
        dc.setBrush(QColor(4, 5, 6));
        RECT rc{0, 0, 20, 20};
        DrawChartFrame(dc, rc);
        EXPECT_EQ(dc.pen(), pen);
        EXPECT_EQ(dc.brush().color(), QColor(4, 5, 6));
    });
}

// ---------------------------------------------------------------------------

TEST_F(ChartColors, WithoutACalculationOnlyTheFrameAndFaceArePainted) {
    int nResult = -1;
    const QImage img = PaintChart(nullptr, 0, &nResult);
    EXPECT_EQ(nResult, 0);
    EXPECT_TRUE(InsideIsBlank(img));
    EXPECT_EQ(Pixel(img, 0, 0), kShadow);
    EXPECT_EQ(Pixel(img, 1, 1), kDkShadow);
}

// Which colour the chart shows at the middle of each quarter, going
// clockwise from 12 o'clock: 12-3, 3-6, 6-9, 9-12.
struct QuarterCase {
    const char* pszName;
    std::vector<std::pair<std::string, uint64_t>> files; // created below the root
    uint32_t nAllocUnit;
    std::string strCurrent;
    int nPieChart;
    COLORREF quarters[4];
};

TEST_F(ChartColors, SlicesRunClockwiseFromTwelveOClockInChildOrder) {
    const QuarterCase cases[] = {
        {"a quarter and three quarters",
         {{"a/f", 1000}, {"b/f", 3000}},
         0,
         "",
         0,
         {kCyan, kRed, kRed, kRed}},
        {"three quarters and a quarter",
         {{"a/f", 3000}, {"b/f", 1000}},
         0,
         "",
         0,
         {kCyan, kCyan, kCyan, kRed}},
        {"four equal children",
         {{"a/f", 10}, {"b/f", 10}, {"c/f", 10}, {"d/f", 10}},
         0,
         "",
         0,
         {kCyan, kRed, kGreen, kPalette[3]}},
        {"the current folder, not the root",
         {{"top/x/f", 1000}, {"top/y/f", 3000}, {"other/f", 50000}},
         0,
         "top",
         0,
         {kCyan, kRed, kRed, kRed}},
        // Sizes 1 and 12288, allocated 4096 and 12288 at a unit of 4096.
        {"allocated figure", {{"a/f", 1}, {"b/f", 12288}}, 4096, "", 1, {kCyan, kRed, kRed, kRed}},
        {"size figure of the same tree",
         {{"a/f", 1}, {"b/f", 12288}},
         4096,
         "",
         0,
         {kRed, kRed, kRed, kRed}},
        {"any other setting means the size figure",
         {{"a/f", 1}, {"b/f", 12288}},
         4096,
         "",
         2,
         {kRed, kRed, kRed, kRed}},
    };
    for (const QuarterCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTempTree tree;
        for (const auto& [strRel, nSize] : c.files) {
            tree.MakeFile(strRel, nSize);
        }
        auto pCalc = MakeCalc(tree, c.nAllocUnit, c.strCurrent);
        ASSERT_NE(pCalc->m_pCurrent, nullptr);
        int nResult = -1;
        const QImage img = PaintChart(pCalc.get(), c.nPieChart, &nResult);
        EXPECT_EQ(nResult, 1);
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            EXPECT_EQ(PixelAtAngle(img, kCx, kCy, -45.0 + 90.0 * q, kRadius / 2.0), c.quarters[q]);
        }
        // The outline fills the box from centre - radius to centre + radius,
        // right and bottom excluded; the margins stay face.
        EXPECT_EQ(Pixel(img, kCx, kCy - kRadius), RGB(0, 0, 0));
        EXPECT_EQ(Pixel(img, kCx, kCy - kRadius - 1), kFace);
        EXPECT_EQ(Pixel(img, kCx - kRadius, kCy), RGB(0, 0, 0));
        EXPECT_EQ(Pixel(img, kCx - kRadius - 1, kCy), kFace);
        EXPECT_EQ(Pixel(img, kCx + kRadius - 1, kCy), RGB(0, 0, 0));
        EXPECT_EQ(Pixel(img, kCx + kRadius, kCy), kFace);
        EXPECT_EQ(Pixel(img, kCx, kCy + kRadius - 1), RGB(0, 0, 0));
        EXPECT_EQ(Pixel(img, kCx, kCy + kRadius), kFace);
    }
}

TEST_F(ChartColors, QuarterSlicesMeetAtTwelveAndThreeOClock) {
    CTempTree tree;
    tree.MakeFile("a/f", 1000);
    tree.MakeFile("b/f", 3000);
    auto pCalc = MakeCalc(tree, 0);
    const QImage img = PaintChart(pCalc.get(), 0);
    // Just either side of 12 o'clock and of 3 o'clock, half-way out.
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, -85.0, kRadius / 2.0), kCyan);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, -95.0, kRadius / 2.0), kRed);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, -5.0, kRadius / 2.0), kCyan);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, 5.0, kRadius / 2.0), kRed);
    // The slices are outlined with the painter's pen (black).
    EXPECT_EQ(Pixel(img, kCx, kCy), RGB(0, 0, 0));
}

TEST_F(ChartColors, OneChildIsAFullCircleInTheFirstPaletteColour) {
    CTempTree tree;
    tree.MakeFile("only/f", 5000);
    auto pCalc = MakeCalc(tree, 0);
    const QImage img = PaintChart(pCalc.get(), 0);
    for (double dAngle : {-91.0, -89.0, -45.0, 45.0, 135.0, 225.0}) {
        SCOPED_TRACE(dAngle);
        EXPECT_EQ(PixelAtAngle(img, kCx, kCy, dAngle, kRadius * 0.8), kCyan);
    }
}

TEST_F(ChartColors, SeventeenChildrenCycleThroughTheSixteenColours) {
    CTempTree tree;
    constexpr int kChildren = 17;
    for (int i = 0; i < kChildren; ++i) {
        const std::string strName = std::string("c") + char('a' + i);
        tree.MakeFile(strName + "/f", 1000);
    }
    auto pCalc = MakeCalc(tree, 0);
    const QImage img = PaintChart(pCalc.get(), 0);
    for (int i = 0; i < kChildren; ++i) {
        SCOPED_TRACE(i);
        const double dMid = -90.0 + (i + 0.5) * 360.0 / kChildren;
        EXPECT_EQ(PixelAtAngle(img, kCx, kCy, dMid, kRadius * 0.75), kPalette[i & 15]);
    }
}

TEST_F(ChartColors, AThinSliceIsLeftOutAndTheNextStartsAtTheRunningAngle) {
    // Shares 0.125, 0.000125 and 0.874875: the middle slice is far below a
    // pixel at the radius. Drawn with coinciding radial points it would be
    // a whole red circle under the third slice, covering the first.
    CTempTree tree;
    tree.MakeFile("a/f", 1000);
    tree.MakeFile("b/f", 1);
    tree.MakeFile("c/f", 6999);
    auto pCalc = MakeCalc(tree, 0);
    const QImage img = PaintChart(pCalc.get(), 0);
    EXPECT_EQ(CountPixels(img, kRed), 0);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, -67.5, kRadius * 0.75), kCyan);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, -40.0, kRadius * 0.75), kGreen);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, 135.0, kRadius * 0.75), kGreen);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, -95.0, kRadius * 0.75), kGreen);
}

TEST_F(ChartColors, ChildrenThatHoldNothingLeaveTheAreaBlank) {
    CTempTree tree;
    tree.MakeDir("a");
    tree.MakeDir("b");
    tree.MakeDir("c");
    auto pCalc = MakeCalc(tree, 0);
    ASSERT_EQ(pCalc->m_pCurrent->GetChildCount(), 3);
    int nResult = -1;
    const QImage img = PaintChart(pCalc.get(), 0, &nResult);
    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(InsideIsBlank(img)); // no slices and no text
}

TEST_F(ChartColors, AFolderWithoutChildrenShowsNoFolderCentred) {
    EXPECT_STREQ(GetResourceString(IDS_NO_FOLDER), "No folder");
    CTempTree tree;
    tree.MakeFile("file-not-folder", 100);
    auto pCalc = MakeCalc(tree, 0);
    ASSERT_EQ(pCalc->m_pCurrent->GetChildCount(), 0);
    int nResult = -1;
    int nAdvance = 0;
    int nTextHeight = 0;
    const QImage img = Paint(kChartSize, kChartSize, [&](QPainter& dc) {
        nAdvance = dc.fontMetrics().horizontalAdvance("No folder");
        nTextHeight = dc.fontMetrics().height();
        RECT rc{0, 0, kChartSize, kChartSize};
        DrawChartFrame(dc, rc);
        nResult = DrawPieChart(dc, rc, pCalc.get(), 0);
    });
    EXPECT_EQ(nResult, 1);

    // The box of the text's pixels (anything not face inside the frame).
    int nLeft = kChartSize, nTop = kChartSize, nRight = -1, nBottom = -1;
    for (int y = 2; y < kChartSize - 2; ++y) {
        for (int x = 2; x < kChartSize - 2; ++x) {
            if (Pixel(img, x, y) != kFace) {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
        }
    }
    ASSERT_GE(nRight, 0) << "no text painted";
    // The text cell is (60 - w/2, 60 - h/2) to (60 + w/2, 60 + h/2); the
    // glyphs lie inside it and span most of its width.
    EXPECT_GE(nLeft, kCx - nAdvance / 2);
    EXPECT_LE(nRight, kCx + nAdvance / 2 + 1);
    EXPECT_GE(nTop, kCy - nTextHeight / 2);
    EXPECT_LE(nBottom, kCy + nTextHeight / 2 + 1);
    EXPECT_GE(nRight - nLeft + 1, nAdvance - 4);
    EXPECT_LE(std::abs((nLeft + nRight) / 2 - kCx), 2);
    // The painter's pen colour, black, is the text colour.
    EXPECT_GT(CountPixels(img, RGB(0, 0, 0)), 10);
}

TEST_F(ChartColors, NoFolderTextIsClippedToTheChartArea) {
    CTempTree tree;
    auto pCalc = MakeCalc(tree, 0);
    const RECT rc{40, 50, 60, 62}; // narrower and lower than the text
    const QImage img = Paint(100, 100, [&](QPainter& dc) {
        dc.fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), Qt::white);
        DrawPieChart(dc, rc, pCalc.get(), 0);
        // The clip is gone afterwards.
        EXPECT_FALSE(dc.hasClipping());
    });
    int nInside = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const bool bInside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
            if (!bInside) {
                ASSERT_EQ(Pixel(img, x, y), kUntouched) << "at " << x << ", " << y;
            } else if (Pixel(img, x, y) != RGB(255, 255, 255)) {
                ++nInside;
            }
        }
    }
    EXPECT_GT(nInside, 0);
}

TEST_F(ChartColors, DrawPieChartKeepsThePaintersBrushAndPen) {
    CTempTree tree;
    tree.MakeFile("a/f", 1000);
    tree.MakeFile("b/f", 3000);
    auto pCalc = MakeCalc(tree, 0);
    Paint(kChartSize, kChartSize, [&](QPainter& dc) {
        dc.setBrush(QColor(7, 8, 9));
        RECT rc{0, 0, kChartSize, kChartSize};
        DrawPieChart(dc, rc, pCalc.get(), 0);
        EXPECT_EQ(dc.brush().color(), QColor(7, 8, 9));
        EXPECT_EQ(dc.pen().color(), QColor(Qt::black));
    });
}

TEST_F(ChartColors, TooSmallAnAreaShowsNoSlices) {
    CTempTree tree;
    tree.MakeFile("a/f", 1000);
    auto pCalc = MakeCalc(tree, 0);
    const QImage img = Paint(20, 20, [&](QPainter& dc) {
        RECT rc{0, 0, 16, 16}; // 12 x 12 inside the frame: radius 0
        DrawChartFrame(dc, rc);
        EXPECT_EQ(DrawPieChart(dc, rc, pCalc.get(), 0), 1);
    });
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 14; ++x) {
            ASSERT_EQ(Pixel(img, x, y), kFace) << "at " << x << ", " << y;
        }
    }
}

// ---------------------------------------------------------------------------

struct SliceCase {
    const char* pszName;
    CDoublePoint ptCenter;
    double dRadius;
    double dStart;
    double dEnd;
    bool bDrawn;
};

TEST(CPieSliceTest, ASliceWhoseRadialPointsShareAPixelIsDrawnOnlyAboveThreeHundredFifty) {
    const SliceCase cases[] = {
        {"far below a pixel", {50, 50}, 40, 40.0, 40.00001, false},
        {"a degree", {50, 50}, 40, 40.0, 41.0, true},
        {"an empty sweep", {50, 50}, 40, 40.0, 40.0, false},
        {"a whole circle from 12 o'clock", {50, 50}, 40, -90.0, 270.0, true},
        // So small a circle that the radial points at 40 and 30 (+ 360)
        // degrees share pixel (21, 21).
        {"small circle, 350 degrees", {20.5, 20.5}, 1.5, 40.0, 390.0, false},
        {"small circle, just above 350", {20.5, 20.5}, 1.5, 40.0, 390.5, true},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const QImage img = Paint(100, 100, [&](QPainter& dc) {
            dc.setBrush(Qt::red);
            CPieSlice slice(c.ptCenter, c.dRadius, c.dStart, c.dEnd);
            slice.Draw(dc);
        });
        EXPECT_EQ(CountPixels(img, kUntouched) != 100 * 100, c.bDrawn);
    }
}

TEST(CPieSliceTest, SliceFillsItsSweepWithTheBrushThroughTheBaseClass) {
    const QImage img = Paint(100, 100, [](QPainter& dc) {
        dc.setBrush(Qt::red);
        // The slice is drawn without antialiasing even when the painter has it on.
        dc.setRenderHint(QPainter::Antialiasing, true);
        std::unique_ptr<CChartShape> pShape =
            std::make_unique<CPieSlice>(CDoublePoint(50, 50), 40, 0.0, 90.0);
        pShape->Draw(dc);
        // The painter's state is the caller's again.
        EXPECT_EQ(dc.brush().color(), QColor(Qt::red));
        EXPECT_TRUE(dc.testRenderHint(QPainter::Antialiasing));
        EXPECT_FALSE(dc.hasClipping());
    });
    EXPECT_EQ(CountPixels(img, kUntouched) + CountPixels(img, kRed) +
                  CountPixels(img, RGB(0, 0, 0)),
              100 * 100);
    // From 3 o'clock clockwise to 6 o'clock: the lower right quarter.
    EXPECT_EQ(PixelAtAngle(img, 50, 50, 45.0, 20), kRed);
    EXPECT_EQ(PixelAtAngle(img, 50, 50, -45.0, 20), kUntouched);
    EXPECT_EQ(PixelAtAngle(img, 50, 50, 135.0, 20), kUntouched);
    // The bounding box runs from 10 to 90, right and bottom excluded.
    EXPECT_EQ(Pixel(img, 90, 50), kUntouched);
    EXPECT_EQ(Pixel(img, 50, 90), kUntouched);
    EXPECT_NE(Pixel(img, 89, 51), kUntouched);
    EXPECT_NE(Pixel(img, 51, 89), kUntouched);
}

TEST(CPieSliceTest, CircleBaseDrawsNothing) {
    const QImage img = Paint(50, 50, [](QPainter& dc) {
        CChartCircle circle(CDoublePoint(25, 25), 20);
        circle.Draw(dc);
    });
    EXPECT_EQ(CountPixels(img, kUntouched), 50 * 50);
}

// ---------------------------------------------------------------------------

// An owner that records what the control handed it and paints the chart
// as the main dialog does.
class CChartOwner : public IOwnerDraw {
public:
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) override {
        ++m_nCalls;
        m_nIDCtl = nIDCtl;
        m_dis = dis;
        RECT rc = dis.rcItem;
        DrawChartFrame(*dis.hDC, rc);
        DrawPieChart(*dis.hDC, rc, m_pCalc, 0);
    }
    void OnMeasureItem(int /*nIDCtl*/, MEASUREITEMSTRUCT& /*mis*/) override {}

    CDirInfoThread* m_pCalc = nullptr;
    int m_nCalls = 0;
    int m_nIDCtl = 0;
    DRAWITEMSTRUCT m_dis;
};

TEST_F(ChartColors, OwnerDrawButtonHandsItsWholeAreaToTheOwner) {
    CTempTree tree;
    tree.MakeFile("a/f", 1000);
    tree.MakeFile("b/f", 3000);
    auto pCalc = MakeCalc(tree, 0);
    CChartOwner owner;
    owner.m_pCalc = pCalc.get();
    COwnerDrawButton button(1009, &owner);
    button.resize(kChartSize, kChartSize);

    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.GetDlgCtrlID(), 1009);

    const QImage img = button.grab().toImage();
    ASSERT_GE(owner.m_nCalls, 1);
    EXPECT_EQ(owner.m_nIDCtl, 1009);
    EXPECT_EQ(owner.m_dis.CtlType, ODT_BUTTON);
    EXPECT_EQ(owner.m_dis.CtlID, 1009);
    EXPECT_EQ(owner.m_dis.itemAction, ODA_DRAWENTIRE);
    EXPECT_TRUE(owner.m_dis.itemState & ODS_DISABLED);
    EXPECT_EQ(owner.m_dis.hwndItem, &button);
    EXPECT_NE(owner.m_dis.hDC, nullptr);
    EXPECT_EQ(owner.m_dis.rcItem, (RECT{0, 0, kChartSize, kChartSize}));

    ASSERT_EQ(img.size(), QSize(kChartSize, kChartSize));
    EXPECT_EQ(Pixel(img, 0, kChartSize - 1), kShadow);
    EXPECT_EQ(Pixel(img, kChartSize - 1, 0), kHighlight);
    EXPECT_EQ(Pixel(img, 3, 3), kFace);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, -45.0, kRadius / 2.0), kCyan);
    EXPECT_EQ(PixelAtAngle(img, kCx, kCy, 135.0, kRadius / 2.0), kRed);
    EXPECT_EQ(Pixel(img, kCx, kCy), RGB(0, 0, 0)); // the default pen is black
}

TEST(COwnerDrawButtonTest, WithoutAnOwnerNothingIsCalled) {
    CChartOwner owner;
    COwnerDrawButton button(1009, nullptr);
    button.resize(30, 30);
    button.grab();
    button.SetOwner(&owner);
    EXPECT_EQ(button.GetOwner(), &owner);
    EXPECT_EQ(owner.m_nCalls, 0);
    button.grab();
    EXPECT_EQ(owner.m_nCalls, 1);
}

} // namespace
