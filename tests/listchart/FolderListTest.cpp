/*
 * Checks the folder list's columns, painting, resize line and export texts on a real CFolderList
 * in a CFolderListHost. A painting test makes files in a temporary tree, has Totalled turn it into
 * a sorted CDirInfo, puts that into the list with Fill, sets the column widths and grabs a
 * picture. Helpers then paint the expected cell with the same font and colours and count the
 * pixels that differ. The widths have to be set before the geometry helpers run, as these take
 * their x positions from the header's items. The tree is declared before the host, which holds a
 * bare pointer to it.
 */
#include "engine/CDirInfo.h"
#include "engine/FileQueries.h"
#include "engine/SortOrder.h"
#include "listchart/CFolderList.h"
#include "listchart/CFolderListHost.h"
#include "listchart/CFontMeasure.h"
#include "listchart/CItemPalette.h"
#include "listchart/CSizeFormat.h"
#include "listchart/ListParts.h"
#include "listchart/SizeUnit.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/SystemMetrics.h"
#include "res/HeaderImages.h"
#include "support/CTempTree.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

// The allocation unit of 0 makes the allocated size equal the file size, so both size columns show
// one text. Sorting by name makes the row numbers predictable whatever order the directory listing
// had. Without bInclMyself the tree has no "." child for the folder's own files.
std::unique_ptr<CDirInfo> Totalled(const std::string& strPath, bool bInclMyself = false) {
    auto pRoot = std::make_unique<CDirInfo>(nullptr, strPath, bInclMyself, true, 0);
    pRoot->TotalUp(0);
    pRoot->Sort(SORT_NAME_ASC);
    return pRoot;
}

// A missing name gives -1, so a caller must check the index before using it as a row. The loop
// ends on the null that GetChild returns past the last child.
int ChildIndex(CDirInfo& node, const std::string& strName) {
    for (int i = 0; node.GetChild(i) != nullptr; ++i) {
        if (node.GetChild(i)->GetName() == strName) {
            return i;
        }
    }
    return -1;
}

// A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the channels have to be
// taken apart: RGB(212, 208, 200) is 0x00C8D0D4 and becomes 0xFFD4D0C8. The alpha byte comes out
// as 0xFF, which is what Pixel gives too.
QRgb ToRgb(COLORREF color) {
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The alpha byte is forced to 0xFF so that images of different formats, such as the header strip
// and a grab, compare by colour alone.
QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

// The rightmost column in [x0, x1) x [y0, y1) with a pixel other than the background, or -1.
int InkRight(const QImage& image, int x0, int x1, int y0, int y1, QRgb background) {
    // Columns are tried from the right, so the first foreign pixel found ends the search; x1 and
    // y1 themselves lie outside the range.
    for (int x = x1 - 1; x >= x0; --x) {
        for (int y = y0; y < y1; ++y) {
            if (Pixel(image, x, y) != background) {
                return x;
            }
        }
    }
    return -1;
}

// Pixels in rc that differ between two images of one size.
int CountDifferences(const QImage& a, const QImage& b, const QRect& rc) {
    int nDiffs = 0;
    // QRect's right and bottom are the last pixels inside it, hence the <= here. Callers that turn
    // them into the half-open ranges of InkRight add 1.
    for (int y = rc.top(); y <= rc.bottom(); ++y) {
        for (int x = rc.left(); x <= rc.right(); ++x) {
            if (Pixel(a, x, y) != Pixel(b, x, y)) {
                ++nDiffs;
            }
        }
    }
    return nDiffs;
}

// Colours no header image and no theme uses, so that marks and frames can be told apart.
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kLight = RGB(1, 254, 2);
constexpr COLORREF kShadow = RGB(3, 4, 250);

class FolderListTest : public testing::Test {
protected:
    // The frame and the sort mark are found by their colours, so these three are replaced before a
    // host is painted. They are set through a free function and would outlive the fixture, so
    // TearDown passes -1 for the same three.
    void SetUp() override {
        OverrideSysColor(COLOR_BTNFACE, kFace);
        OverrideSysColor(COLOR_BTNHIGHLIGHT, kLight);
        OverrideSysColor(COLOR_BTNSHADOW, kShadow);
    }
    void TearDown() override {
        OverrideSysColor(COLOR_BTNFACE, -1);
        OverrideSysColor(COLOR_BTNHIGHLIGHT, -1);
        OverrideSysColor(COLOR_BTNSHADOW, -1);
    }

    // Three folders whose sizes end in the same digit, so that their texts end in the same
    // glyph and their ink must end at one x: shares 12.3%, 87.6% and 0.0%.
    void MakeThreeFolders() {
        // The sum is 12,444,000 bytes, so the shares are 0.1234, 0.8764 and 0.0002. In bytes each
        // text ends in 0, in the other units in KB or MB.
        m_tree.MakeFile("a/f", 1536000);
        m_tree.MakeFile("b/f", 10906000);
        m_tree.MakeFile("c/f", 2000);
    }

    // GoogleTest makes a new fixture for each test, so no test sees the files of another.
    CTempTree m_tree;
};

// ---------------------------------------------------------------------------------------
// Item palette

// The colours themselves are checked where they are painted, in the chart's slices and the
// list's colour boxes; here, that sixteen children in a row are told apart and that every
// later child takes the colour of the one sixteen places before it.
TEST(ItemPalette, SixteenDistinctColoursRepeatingInTurn) {
    const CItemPalette& palette = CItemPalette::Global();
    std::set<COLORREF> colors;
    for (int i = 0; i < 16; ++i) {
        colors.insert(palette.GetColor(i));
    }
    EXPECT_EQ(colors.size(), 16u);
    for (int i = 16; i < 100; ++i) {
        EXPECT_EQ(palette.GetColor(i), palette.GetColor(i - 16)) << i;
    }
    // 1 << 20 is a multiple of 16 and INT_MAX is one less than such a multiple, so the turns end
    // at 0 and 15, and the index may be as large as an int gets.
    EXPECT_EQ(palette.GetColor(1 << 20), palette.GetColor(0));
    EXPECT_EQ(palette.GetColor(INT_MAX), palette.GetColor(15));
}

// ---------------------------------------------------------------------------------------
// Columns

TEST_F(FolderListTest, ShownPartsMakeOneHeaderItemEach) {
    // 0x40 lies outside LP_ALL and is masked off. When nothing is left, the list falls back to the
    // colour box and the name: 0x40 alone gives these two columns, while 0x40 | LP_SIZE gives the
    // size column only.
    const struct {
        unsigned nParts;
        std::vector<int> flags; // GetColumnFlag of each header position
    } cases[] = {
        {LP_DEFAULT, {LP_COLOR, LP_SIZE, LP_FILES, LP_FOLDERS, LP_NAME}},
        {LP_ALL, {LP_COLOR, LP_SIZE, LP_ALLOC, LP_FILES, LP_FOLDERS, LP_NAME}},
        {LP_ALLOC | LP_NAME, {LP_ALLOC, LP_NAME}},
        {LP_FOLDERS, {LP_FOLDERS}},
        {0, {LP_COLOR, LP_NAME}},
        {0x40, {LP_COLOR, LP_NAME}},
        {0x40 | LP_SIZE, {LP_SIZE}},
    };
    // One host serves all cases, so each SetShownParts also has to remove the columns of the case
    // before.
    CFolderListHost host;
    for (const auto& c : cases) {
        host.m_folderList.SetShownParts(c.nParts);
        ASSERT_EQ(host.m_pHeader->GetItemCount(), static_cast<int>(c.flags.size())) << c.nParts;
        for (size_t i = 0; i < c.flags.size(); ++i) {
            EXPECT_EQ(host.m_folderList.GetColumnFlag(static_cast<int>(i)), c.flags[i])
                << c.nParts << " at " << i;
        }
        // One past the last column there is no part, which GetColumnFlag reports as -1.
        EXPECT_EQ(host.m_folderList.GetColumnFlag(static_cast<int>(c.flags.size())), -1);
        EXPECT_EQ(host.m_folderList.GetShownParts(),
                  c.nParts & LP_ALL ? c.nParts & LP_ALL : LP_COLOR | LP_NAME);
    }
}

TEST_F(FolderListTest, ShowColumnReportsWhetherItChangedAnything) {
    CFolderListHost host; // default parts: no allocation column
    CHeaderCtrl* pHeader = host.m_pHeader;
    // Already in the wanted state: the flag comes back unchanged.
    EXPECT_TRUE(host.m_folderList.ShowColumn(pHeader, LP_SIZE, true));
    EXPECT_FALSE(host.m_folderList.ShowColumn(pHeader, LP_ALLOC, false));
    EXPECT_EQ(pHeader->GetItemCount(), 5);
    // A change gives the negation, and the item appears at the part's place.
    EXPECT_FALSE(host.m_folderList.ShowColumn(pHeader, LP_ALLOC, true));
    EXPECT_EQ(pHeader->GetItemCount(), 6);
    EXPECT_EQ(host.m_folderList.GetColumnFlag(2), LP_ALLOC);
    // The new item starts at width 0 and takes no room until the columns are fitted.
    EXPECT_EQ(pHeader->GetItemWidth(2), 0);
    // The same rule the other way round: the wanted state was false, so a change returns true. The
    // size column then moves up to position 0, and as the allocation was added above, only the
    // colour box is missing from LP_ALL.
    EXPECT_TRUE(host.m_folderList.ShowColumn(pHeader, LP_COLOR, false));
    EXPECT_EQ(host.m_folderList.GetColumnFlag(0), LP_SIZE);
    EXPECT_EQ(host.m_folderList.GetShownParts(), LP_ALL & ~LP_COLOR);
}

// Widths given by hand (no fitted least widths): the name takes what is left, but at least 16
// average characters (96 pixels in Arial 8); where the others want more, they give up the
// excess in proportion to their widths, and the truncation's last pixels come off the
// rightmost.
TEST_F(FolderListTest, FitColumnsFillsTheHeaderWidth) {
    // Traced for {300, 50, 90} in 400 pixels: the name gets 96, which leaves 304 for the 350
    // wanted, an excess of 46. Cut in proportion, 300 * 46 / 350 is 39 and 50 * 46 / 350 is 6,
    // together 45, and the one pixel still over comes off the second column. That gives 261, 43
    // and 96.
    const struct {
        std::vector<int> widths;
        std::vector<int> fitted;
    } cases[] = {
        {{30, 50, 40}, {30, 50, 320}},  // the last takes the rest
        {{300, 50, 90}, {261, 43, 96}}, // the name keeps its least width
        {{350, 100, 10}, {237, 67, 96}},
        {{0, 0, 0}, {0, 0, 400}},
    };
    CFolderListHost host(400);
    host.m_folderList.SetShownParts(LP_COLOR | LP_SIZE | LP_NAME);
    // The expected widths are computed for a least width of 96, so a font with other metrics must
    // stop the test here and not fail in each case.
    ASSERT_EQ(CFolderList::NAME_MIN_CHARS * host.m_pHeader->fontMetrics().averageCharWidth(), 96);
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.widths.size(); ++i) {
            host.m_pHeader->SetItemWidth(static_cast<int>(i), c.widths[i]);
        }
        host.m_folderList.FitColumns();
        for (size_t i = 0; i < c.fitted.size(); ++i) {
            EXPECT_EQ(host.m_pHeader->GetItemWidth(static_cast<int>(i)), c.fitted[i])
                << c.widths[0] << " at " << i;
        }
        // Nothing to scroll: the columns fill the header exactly.
        EXPECT_EQ(host.m_pList->GetHorizontalExtent(), 0);
    }
}

// Every column shown for a big folder: in a narrow list the value columns keep their fitted
// widths, the name its least width, and the rows scroll sideways under a header that
// follows them; no column is left out. Grown again, every column is as it was before.
TEST_F(FolderListTest, ColumnsThatDoNotFitScrollAndComeBackWhenTheListGrows) {
    // The size needs more than 32 bits and the file count has four digits, which makes the value
    // columns wide enough to overflow a narrow list.
    m_tree.MakeFile("big/f", 5000000000ULL);
    for (int i = 0; i < 1234; ++i) {
        m_tree.MakeFile("many/f" + std::to_string(i), 0);
    }
    auto pRoot = Totalled(m_tree.Path());
    CFolderListHost host(600);
    host.m_folderList.SetShownParts(LP_ALL);
    host.Fill(pRoot.get());
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    auto widths = [&host] {
        std::vector<int> result;
        for (int i = 0; i < host.m_pHeader->GetItemCount(); ++i) {
            result.push_back(host.m_pHeader->GetItemWidth(i));
        }
        return result;
    };
    const std::vector<int> wide = widths();
    ASSERT_EQ(wide.size(), 6u);
    const int nValues = std::accumulate(wide.begin(), wide.end() - 1, 0);
    // At 600 pixels the name must have its least width to spare, or the list would scroll from the
    // start and the way back could not be checked.
    ASSERT_LT(nValues + 96, 600);

    // The first width still holds the value columns but leaves the name only 40 of its 96 pixels,
    // so even a small lack must bring the scroll bar and not squeeze a column.
    for (int nNarrow : {nValues + 40, 200, 60}) {
        SCOPED_TRACE(nNarrow);
        host.Resize(nNarrow);
        std::vector<int> narrow = widths();
        EXPECT_EQ(std::vector<int>(narrow.begin(), narrow.end() - 1),
                  std::vector<int>(wide.begin(), wide.end() - 1));
        EXPECT_EQ(narrow.back(), 96);
        // The extent is the width of all columns together, and the scroll bar's range is the part
        // of it that the viewport cannot show.
        EXPECT_EQ(host.m_pList->GetHorizontalExtent(), nValues + 96);
        QScrollBar* pBar = host.m_pList->horizontalScrollBar();
        EXPECT_EQ(pBar->maximum(), nValues + 96 - host.m_pList->viewport()->width());
        // Scrolled to the end, the name's cell ends at the rows' right edge and the header's
        // name item above it.
        pBar->setValue(pBar->maximum());
        EXPECT_EQ(host.m_pHeader->GetScrollOffset(), pBar->maximum());
        const RECT rcRow = host.m_pList->GetItemRect(0);
        // Scrolling gives a row a negative left edge. The header's items are shifted by the same
        // amount, so the name's item begins nValues pixels right of the row's left edge and ends
        // with the viewport.
        EXPECT_EQ(rcRow.left, -pBar->maximum());
        EXPECT_EQ(host.m_pHeader->GetItemRect(5).left, rcRow.left + nValues);
        EXPECT_EQ(host.m_pHeader->GetItemRect(5).right, host.m_pList->viewport()->width());
        // Back to the left, so that the next width starts unscrolled.
        pBar->setValue(0);
    }
    host.Resize(600);
    EXPECT_EQ(widths(), wide);
    EXPECT_EQ(host.m_pList->GetHorizontalExtent(), 0);
    EXPECT_EQ(host.m_pList->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(host.m_pHeader->GetScrollOffset(), 0);
}

// A column made wider by hand gives the room back when the list narrows, down to its fitted
// width, and takes it again when the list grows.
TEST_F(FolderListTest, AColumnWidenedByHandKeepsItsWidthThroughANarrowList) {
    MakeThreeFolders();
    auto pRoot = Totalled(m_tree.Path());
    CFolderListHost host(500);
    host.Fill(pRoot.get());
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    // The fitted width is the floor for the narrowing below, so it is read before the column is
    // widened.
    const int nFitted = host.m_pHeader->GetItemWidth(1);
    host.m_pHeader->SetItemWidth(1, nFitted + 150);
    // FitColumns takes the header's present widths as the wanted ones, which makes the extra 150
    // pixels a width set by hand. At 200 pixels at least some of them have to be given up, and at
    // 500 they are all back, so the list must remember the wanted width apart from the one it
    // shows.
    host.m_folderList.FitColumns();
    EXPECT_EQ(host.m_pHeader->GetItemWidth(1), nFitted + 150);
    host.Resize(200);
    const int nNarrow = host.m_pHeader->GetItemWidth(1);
    EXPECT_GE(nNarrow, nFitted);
    EXPECT_LT(nNarrow, nFitted + 150);
    host.Resize(500);
    EXPECT_EQ(host.m_pHeader->GetItemWidth(1), nFitted + 150);
}

TEST_F(FolderListTest, AutoSizeColumnsMeasuresTheWidestFigures) {
    m_tree.MakeFile("big/f", 5000000000ULL);
    m_tree.MakeFile("small/f", 10);
    for (int i = 0; i < 1234; ++i) {
        m_tree.MakeFile("many/f" + std::to_string(i), 0);
    }
    auto pRoot = Totalled(m_tree.Path());
    CFolderListHost host(600);
    host.m_folderList.SetShownParts(LP_ALL);
    const QFontMetrics fm = host.fontMetrics();
    // Half an "A" stays free on each side of a cell. The halving comes first and rounds down, so
    // with an odd width the two margins are one pixel less than a whole "A".
    const int nMargin = 2 * (fm.horizontalAdvance("A") / 2);
    const int nPercent = fm.horizontalAdvance("(100.0%)");

    // The root's counted size is 5,000,000,010 bytes. Divided by 1,024 that is 4,882,812.5, which
    // is cut and not rounded to 4,882,812 KB; in megabytes 4,768.37 is cut to 4,768.3. Without the
    // size the share loses its brackets, so less room is kept for it, and with neither figure the
    // column is its margins alone.
    const struct {
        SizeUnit nUnit;
        bool bShowSize;
        bool bShowPercent;
        const char* pszSize; // the widest size text
        int nPercentWidth;
    } cases[] = {
        {SIZE_UNIT_BYTE, true, true, "5,000,000,010", nPercent}, // the counted size of the root
        {SIZE_UNIT_KB, true, true, "4,882,812 KB", nPercent},
        {SIZE_UNIT_MB, true, false, "4,768.3 MB", 0},
        {SIZE_UNIT_MB, false, true, "", fm.horizontalAdvance("100.0%")},
        {SIZE_UNIT_BYTE, false, false, "", 0},
    };
    for (const auto& c : cases) {
        host.m_folderList.SetSizeUnit(c.nUnit);
        host.m_folderList.SetShowSize(c.bShowSize);
        host.m_folderList.SetShowPercent(c.bShowPercent);
        host.m_folderList.AutoSizeColumns(fm, pRoot.get(), -1);
        const int nSize = nMargin + c.nPercentWidth + fm.horizontalAdvance(c.pszSize);
        // The colour box's column follows from the header's height and not from the font: (3 * 20
        // - 12) / 2 is 24.
        EXPECT_EQ(host.m_pHeader->GetItemWidth(0), (3 * CFolderListHost::HEADER_HEIGHT - 12) / 2);
        EXPECT_EQ(host.m_pHeader->GetItemWidth(1), nSize) << c.pszSize;
        EXPECT_EQ(host.m_pHeader->GetItemWidth(2), nSize) << c.pszSize;
        // Files: 1236 counted; folders: 3, raised to 100.
        EXPECT_EQ(host.m_pHeader->GetItemWidth(3), nMargin + fm.horizontalAdvance("1,236"));
        EXPECT_EQ(host.m_pHeader->GetItemWidth(4), nMargin + fm.horizontalAdvance("100"));
        int nSum = 0;
        for (int i = 0; i < 5; ++i) {
            nSum += host.m_pHeader->GetItemWidth(i);
        }
        EXPECT_EQ(host.m_pHeader->GetItemWidth(5), 600 - nSum); // the name takes the rest
    }
}

// In their own units the text of a smaller size can be the wider one
// ("1,023 KB" beside "1.00 MB"): a size column holds the text of every size
// up to the folder's own, at every boundary of the forms.
TEST_F(FolderListTest, OwnUnitColumnsHoldTheWidestTextUpToTheLargest) {
    // 1,047,552 is 1,023 * 1,024, so folder a shows as 1,023 KB, and with the 1,024 bytes of b the
    // root is exactly one megabyte. The column is fitted for the root, whose own short text would
    // not leave enough room for its child's.
    m_tree.MakeFile("a/f", 1047552);
    m_tree.MakeFile("b/f", 1024);
    auto pRoot = Totalled(m_tree.Path());
    ASSERT_EQ(pRoot->GetCountedSize(false), 1048576u);
    CFolderListHost host(600);
    host.m_folderList.SetShownParts(LP_COLOR | LP_SIZE | LP_NAME);
    host.m_folderList.SetSizeUnit(SIZE_UNIT_AUTO);
    const QFontMetrics fm = host.fontMetrics();
    host.m_folderList.AutoSizeColumns(fm, pRoot.get(), -1);
    const int nMargin = 2 * (fm.horizontalAdvance("A") / 2);
    const int nPercent = fm.horizontalAdvance("(100.0%)");
    EXPECT_GE(host.m_pHeader->GetItemWidth(1),
              nMargin + nPercent + fm.horizontalAdvance("1,023 KB"));

    // Each unit is tried on both sides of 1, 10, 100 and 1,000 of it, where the digits, the
    // decimals or the comma may change, and once just below the next unit.
    std::vector<uint64_t> boundaries{0, 999, 1023};
    for (int nPower = 1; nPower <= 6; ++nPower) {
        const uint64_t nUnit = uint64_t{1} << (10 * nPower);
        for (uint64_t nTimes : {1, 10, 100, 1000}) {
            boundaries.push_back(nTimes * nUnit - 1);
            boundaries.push_back(nTimes * nUnit);
        }
        // 1,024 times 2^60 does not fit in 64 bits, so the largest value there is closes the last
        // unit.
        boundaries.push_back(nPower == 6 ? UINT64_MAX : 1024 * nUnit - 1);
    }
    const CFontMeasure measure(fm);
    // Room fitted for a limit must hold the text of the limit and of each smaller boundary, so all
    // such pairs are compared.
    for (uint64_t nLargest : boundaries) {
        const int nFitted =
            CSizeFormat(nLargest, SIZE_UNIT_AUTO, true, true).GetFittingExtent(measure).cx;
        for (uint64_t nSize : boundaries) {
            if (nSize <= nLargest) {
                const CSizeFormat size(nSize, SIZE_UNIT_AUTO, true, true);
                EXPECT_GE(nFitted, size.GetTextExtent(measure).cx)
                    << size.GetText() << " up to " << nLargest;
            }
        }
    }
}

// Columns fitted for a small folder, then shown for one with ten-digit
// figures (as a calculation's totals grow): each value column too narrow
// is widened to what fitting would give, so no digit is cut; a column made
// wider by hand stays as it is.
TEST_F(FolderListTest, ColumnsTooNarrowForTheFiguresAreWidened) {
    m_tree.MakeFile("big/f", 4275504379ULL);
    m_tree.MakeFile("small/f", 10);
    for (int i = 0; i < 1152; ++i) {
        m_tree.MakeFile("big/many/f" + std::to_string(i), 0);
    }
    auto pRoot = Totalled(m_tree.Path());
    CDirInfo* pSmall = pRoot->GetChild(pRoot->FindChildByPrefix("small", 0));
    ASSERT_NE(pSmall, nullptr);
    CFolderListHost host(600);
    host.m_folderList.SetShownParts(LP_ALL);
    const QFontMetrics fm = host.fontMetrics();
    // Fitted for a folder with one file of ten bytes, the columns start out too narrow for the
    // root's figures.
    host.m_folderList.AutoSizeColumns(fm, pSmall, -1);
    const int nNarrowFiles = host.m_pHeader->GetItemWidth(3);
    // The folder column by hand, wider than any fitting.
    host.m_pHeader->SetItemWidth(4, 150);
    // WidenColumnsToFit works from the widths now in the header, so the 150 pixels must be set
    // before it runs.
    host.m_folderList.WidenColumnsToFit(fm, pRoot.get());
    std::vector<int> widened;
    for (int i = 0; i < 6; ++i) {
        widened.push_back(host.m_pHeader->GetItemWidth(i));
    }
    // The same list is now fitted afresh to give the widths to compare with. This overwrites the
    // column set by hand too, which is why the widened widths were copied first. The folder count
    // and the name are left out of the comparison, as one was set by hand and the other takes
    // whatever is left.
    host.m_folderList.AutoSizeColumns(fm, pRoot.get(), -1);
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(widened[static_cast<size_t>(i)], host.m_pHeader->GetItemWidth(i)) << i;
    }
    // Makes sure that something had to be widened: the root's 1,154 files need more room than the
    // small folder's single one.
    EXPECT_GT(widened[3], nNarrowFiles);
    EXPECT_EQ(widened[4], 150);
    EXPECT_EQ(std::accumulate(widened.begin(), widened.end(), 0), 600);
    // Columns that fit stay: a smaller folder narrows nothing.
    std::vector<int> fitted;
    for (int i = 0; i < 6; ++i) {
        fitted.push_back(host.m_pHeader->GetItemWidth(i));
    }
    host.m_folderList.WidenColumnsToFit(fm, pSmall);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(host.m_pHeader->GetItemWidth(i), fitted[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(FolderListTest, AutoSizeColumnsWithoutAFolderUsesTheSystemDisk) {
    CFolderListHost host(600);
    host.m_folderList.SetShownParts(LP_COLOR | LP_SIZE | LP_FILES | LP_NAME);
    const QFontMetrics fm = host.fontMetrics();
    host.m_folderList.AutoSizeColumns(fm, nullptr, -1);
    // With no folder to measure, the size column is made for the whole disk; when the disk's size
    // cannot be had, the largest 32-bit number takes its place.
    uint64_t nDisk = GetDiskTotalBytes("/");
    if (nDisk == DISK_BYTES_FAILED) {
        nDisk = 4294967295u;
    }
    const int nMargin = 2 * (fm.horizontalAdvance("A") / 2);
    std::string strDisk = std::to_string(nDisk);
    // Commas go in from the right so that the positions still to come do not move: 4294967295 gets
    // them at 7, 4 and 1 and becomes 4,294,967,295. The condition i > 0 keeps a comma from the
    // front of a number whose digits divide evenly by three.
    for (int i = static_cast<int>(strDisk.size()) - 3; i > 0; i -= 3) {
        strDisk.insert(static_cast<size_t>(i), ",");
    }
    EXPECT_EQ(host.m_pHeader->GetItemWidth(1),
              nMargin + fm.horizontalAdvance("(100.0%)") +
                  fm.horizontalAdvance(QString::fromStdString(strDisk)));
    EXPECT_EQ(host.m_pHeader->GetItemWidth(2), nMargin + fm.horizontalAdvance("8,888"));
}

// ---------------------------------------------------------------------------------------
// List items

// Where the figures of a value cell go: the share ends at ox, the value where the widest
// share would begin.
struct ValueCellGeometry {
    QRect rcCell;
    int ox;
    int oy;
    // The right end of the value's text when a share follows it; without a share the value ends at
    // ox instead.
    int nValueRight;
};

// Takes the x range from the header item and the y range from the list row, as the rows' cells lie
// at the header items' positions. Room for the widest share is kept at the right, so the values
// end at one x whatever their own shares are. bParens says whether a size is shown, since the
// share has brackets only beside a size.
ValueCellGeometry ValueCell(CFolderListHost& host, int nPos, int nRow, bool bParens) {
    const RECT rcRow = host.m_pList->GetItemRect(nRow);
    const RECT rcHead = host.m_pHeader->GetItemRect(nPos);
    const QFontMetrics fm = host.fontMetrics();
    ValueCellGeometry g;
    g.rcCell = QRect(rcHead.left, rcRow.top, rcHead.Width(), rcRow.Height());
    g.ox = rcHead.right - fm.horizontalAdvance("A") / 2;
    g.oy = rcRow.top + (rcRow.Height() - fm.height()) / 2;
    g.nValueRight = g.ox - fm.horizontalAdvance(bParens ? "(100.0%)" : "100.0%");
    return g;
}

// The list's pixels as they should be in a value cell: the texts right-aligned at their
// places on the window colour.
QImage ExpectedValueCell(CFolderListHost& host, const QImage& actual, const ValueCellGeometry& g,
                         const QString& strValue, const QString& strPercent) {
    // Working on a copy of the real picture leaves everything outside the cell equal, so only the
    // cell's contents can differ.
    QImage expected = actual.copy();
    QPainter dc(&expected);
    dc.fillRect(g.rcCell, QColor::fromRgb(ToRgb(GetSysColor(COLOR_WINDOW))));
    dc.setFont(host.font());
    dc.setPen(QColor::fromRgb(ToRgb(GetSysColor(COLOR_WINDOWTEXT))));
    dc.setClipRect(g.rcCell);
    // Text widths are taken with their fractions, since rounding them would move the right-aligned
    // text by part of a pixel and change its smoothing.
    const QFontMetricsF fm(dc.font(), dc.device());
    // Drawing at a point places the text's baseline there, so the ascent is added to the top of
    // the line.
    const qreal dBaseline = g.oy + dc.fontMetrics().ascent();
    int x = g.ox;
    // With a share, the value ends where the widest share would begin; without one it moves right,
    // up to ox.
    if (!strPercent.isEmpty()) {
        dc.drawText(QPointF(x - fm.horizontalAdvance(strPercent), dBaseline), strPercent);
        x = g.nValueRight;
    }
    if (!strValue.isEmpty()) {
        dc.drawText(QPointF(x - fm.horizontalAdvance(strValue), dBaseline), strValue);
    }
    return expected;
}

TEST_F(FolderListTest, SizesAndSharesAreRightAlignedAndLinedUp) {
    MakeThreeFolders();
    auto pRoot = Totalled(m_tree.Path());
    ASSERT_EQ(ChildIndex(*pRoot, "a"), 0);
    ASSERT_EQ(ChildIndex(*pRoot, "c"), 2);
    // The figures are cut, not rounded: 1,536,000 bytes are 1.46 MB and shown as 1.4 MB, and 2,000
    // bytes are 1.95 KB and shown as 1 KB.
    const struct {
        SizeUnit nUnit;
        const char* pszSizes[3];
    } cases[] = {
        {SIZE_UNIT_BYTE, {"1,536,000", "10,906,000", "2,000"}},
        {SIZE_UNIT_KB, {"1,500 KB", "10,650 KB", "1 KB"}},
        {SIZE_UNIT_MB, {"1.4 MB", "10.4 MB", "0.0 MB"}},
    };
    const char* pszShares[3] = {"(12.3%)", "(87.6%)", "(0.0%)"};
    const QRgb window = ToRgb(GetSysColor(COLOR_WINDOW));

    CFolderListHost host(500);
    host.Fill(pRoot.get());
    for (const auto& c : cases) {
        host.m_folderList.SetSizeUnit(c.nUnit);
        host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
        const QImage image = host.GrabList();
        std::vector<int> valueRights;
        std::vector<int> shareRights;
        for (int nRow = 0; nRow < 3; ++nRow) {
            const ValueCellGeometry g = ValueCell(host, 1, nRow, true);
            const QImage expected =
                ExpectedValueCell(host, image, g, c.pszSizes[nRow], pszShares[nRow]);
            // The whole cell must match to the pixel. The right edges collected after it are a
            // second check, which does not depend on how the expected text was placed.
            EXPECT_EQ(CountDifferences(image, expected, g.rcCell), 0)
                << c.pszSizes[nRow] << " " << pszShares[nRow];
            // nValueRight parts the cell in two: the size lies left of it, the share from it on.
            valueRights.push_back(InkRight(image, g.rcCell.left(), g.nValueRight, g.rcCell.top(),
                                           g.rcCell.bottom() + 1, window));
            shareRights.push_back(InkRight(image, g.nValueRight, g.rcCell.right() + 1,
                                           g.rcCell.top(), g.rcCell.bottom() + 1, window));
        }
        for (int nRow = 1; nRow < 3; ++nRow) {
            EXPECT_EQ(valueRights[nRow], valueRights[0]) << c.pszSizes[nRow];
            EXPECT_EQ(shareRights[nRow], shareRights[0]) << pszShares[nRow];
        }
        // InkRight gives -1 for an empty cell, so three empty cells would have passed as aligned.
        EXPECT_GE(valueRights[0], 0);
    }
}

TEST_F(FolderListTest, ShareAndSizeCanBeLeftOut) {
    MakeThreeFolders();
    auto pRoot = Totalled(m_tree.Path());
    const struct {
        bool bShowSize;
        bool bShowPercent;
        const char* pszValue;
        const char* pszPercent;
    } cases[] = {
        {true, true, "1,536,000", "(12.3%)"},
        {false, true, "", "12.3%"},
        {true, false, "1,536,000", ""},
        {false, false, "", ""},
    };
    CFolderListHost host(500);
    host.m_folderList.SetShownParts(LP_ALL);
    host.Fill(pRoot.get());
    // The widths are fitted once, with both figures shown, and then kept, so that each case has
    // the same cells and just the text inside them changes.
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    for (const auto& c : cases) {
        // The columns keep their place whatever is shown in them.
        host.m_folderList.SetShowSize(c.bShowSize);
        host.m_folderList.SetShowPercent(c.bShowPercent);
        const QImage image = host.GrabList();
        for (int nPos : {1, 2}) { // file size and allocation (equal with the file-size unit)
            const ValueCellGeometry g = ValueCell(host, nPos, 0, c.bShowSize);
            const QImage expected = ExpectedValueCell(host, image, g, c.pszValue, c.pszPercent);
            EXPECT_EQ(CountDifferences(image, expected, g.rcCell), 0)
                << c.pszValue << "|" << c.pszPercent << " column " << nPos;
        }
    }
}

TEST_F(FolderListTest, CountsAndNameCells) {
    m_tree.MakeFile("Data/one", 1);
    m_tree.MakeFile("Data/two", 1);
    m_tree.MakeFile("Data/sub/three", 1);
    auto pRoot = Totalled(m_tree.Path(), true);
    CFolderListHost host(500);
    host.Fill(pRoot.get());
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    // With the folder's own files included there is a "." row as well, so the row of Data is
    // looked up and not assumed.
    const int nRow = ChildIndex(*pRoot, "Data");
    ASSERT_GE(nRow, 0);
    const QImage image = host.GrabList();
    const QFontMetrics fm = host.fontMetrics();
    // The counts reach through the whole subtree: the file in sub is one of the three files, and
    // sub itself is the one folder.
    for (const auto& [nPos, strText] : {std::pair{2, "3"}, std::pair{3, "1"}}) {
        ValueCellGeometry g = ValueCell(host, nPos, nRow, true);
        g.nValueRight = g.ox; // a count has no share
        const QImage expected = ExpectedValueCell(host, image, g, strText, "");
        EXPECT_EQ(CountDifferences(image, expected, g.rcCell), 0) << strText;
    }
    // The name starts half an "A" into its cell.
    const RECT rcHead = host.m_pHeader->GetItemRect(4);
    const RECT rcRow = host.m_pList->GetItemRect(nRow);
    // The header's last item can reach beyond the list's viewport, so the cell is cut to what the
    // grabbed image holds before its pixels are compared.
    const QRect rcCell =
        QRect(rcHead.left, rcRow.top, rcHead.Width(), rcRow.Height()).intersected(image.rect());
    QImage expected = image.copy();
    {
        // The inner block ends the painter before the image is read for the comparison.
        QPainter dc(&expected);
        dc.fillRect(rcCell, QColor::fromRgb(ToRgb(GetSysColor(COLOR_WINDOW))));
        dc.setFont(host.font());
        dc.setPen(QColor::fromRgb(ToRgb(GetSysColor(COLOR_WINDOWTEXT))));
        dc.drawText(QPoint(rcCell.left() + fm.horizontalAdvance("A") / 2,
                           rcCell.top() + (rcCell.height() - fm.height()) / 2 + fm.ascent()),
                    "Data");
    }
    EXPECT_EQ(CountDifferences(image, expected, rcCell), 0);
}

// The list's pixels as they should be in the name cell of a row: strShown drawn at the cell's
// text origin on the window colour, clipped to the cell in view.
QImage ExpectedNameCell(CFolderListHost& host, const QImage& actual, const QRect& rcCell,
                        const QString& strShown) {
    // The text is placed as in the list: half an "A" from the left, centred by the font's height
    // and moved down by the ascent to its baseline.
    const QFontMetrics fm = host.fontMetrics();
    QImage expected = actual.copy();
    QPainter dc(&expected);
    dc.fillRect(rcCell, QColor::fromRgb(ToRgb(GetSysColor(COLOR_WINDOW))));
    dc.setFont(host.font());
    dc.setPen(QColor::fromRgb(ToRgb(GetSysColor(COLOR_WINDOWTEXT))));
    dc.setClipRect(rcCell);
    dc.drawText(QPoint(rcCell.left() + fm.horizontalAdvance("A") / 2,
                       rcCell.top() + (rcCell.height() - fm.height()) / 2 + fm.ascent()),
                strShown);
    return expected;
}

// The name cell of a row, as far as it is in view.
QRect NameCellInView(CFolderListHost& host, int nRow, const QImage& image) {
    // The name is the last column whenever it is shown, so its position is taken from the item
    // count. This fits any choice of parts that includes LP_NAME.
    const RECT rcHead = host.m_pHeader->GetItemRect(host.m_pHeader->GetItemCount() - 1);
    const RECT rcRow = host.m_pList->GetItemRect(nRow);
    return QRect(rcHead.left, rcRow.top, rcHead.Width(), rcRow.Height()).intersected(image.rect());
}

// The tip the list shows with the mouse resting on a row ("" for none).
QString TipOfRow(CFolderListHost& host, int nRow) {
    // A tip may stay visible for a moment after hideText, and its text would then be taken for
    // this row's, so the old tip must be gone before the event is sent.
    QToolTip::hideText();
    EXPECT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }));
    const RECT rcRow = host.m_pList->GetItemRect(nRow);
    const QPoint pt(10, (rcRow.top + rcRow.bottom) / 2);
    // The event goes straight to the viewport, so the tip needs neither a real mouse nor the usual
    // resting time.
    QHelpEvent event(QEvent::ToolTip, pt, host.m_pList->viewport()->mapToGlobal(pt));
    QApplication::sendEvent(host.m_pList->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A name wider than its column ends in "…" where the column's part in view ends, never cut;
// its whole text is then the row's tip. A name that fits has no tip.
TEST_F(FolderListTest, ANameThatDoesNotFitEndsInAnEllipsisAndIsTheRowsTip) {
    const std::string strLong = "a_really_long_folder_name_that_goes_on_and_on_2024";
    m_tree.MakeFile(strLong + "/f", 2000);
    m_tree.MakeFile("short/f", 1000);
    auto pRoot = Totalled(m_tree.Path());
    CFolderListHost host(300);
    host.Fill(pRoot.get());
    // The host sets no tip handler of its own. This one reads m_pCurrent when it is called, so it
    // answers for the folder listed at that time.
    host.m_pList->SetToolTipHandler(
        [&host](int nItem) { return host.m_folderList.GetItemTip(host.m_pCurrent, nItem); });
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    const int nLong = ChildIndex(*pRoot, strLong);
    const int nShort = ChildIndex(*pRoot, "short");
    ASSERT_GE(nLong, 0);
    ASSERT_GE(nShort, 0);
    const QImage image = host.GrabList();
    const QFontMetrics fm = host.fontMetrics();
    const QRect rcCell = NameCellInView(host, nLong, image);
    // The room runs from the start of the text to the end of the cell in view; 1 is added because
    // QRect's right() is the last pixel inside.
    const int nRoom = rcCell.right() + 1 - (rcCell.left() + fm.horizontalAdvance("A") / 2);
    // If the name fitted, it would not be shortened and the checks below would prove nothing.
    ASSERT_LT(nRoom, fm.horizontalAdvance(QString::fromStdString(strLong)));
    const QString strElided = fm.elidedText(QString::fromStdString(strLong), Qt::ElideRight, nRoom);
    ASSERT_TRUE(strElided.endsWith(QChar(0x2026)));
    EXPECT_EQ(CountDifferences(image, ExpectedNameCell(host, image, rcCell, strElided), rcCell), 0);
    // The ink ends inside the cell: nothing of the name is cut at its edge.
    const QRgb window = ToRgb(GetSysColor(COLOR_WINDOW));
    EXPECT_LT(InkRight(image, rcCell.left(), rcCell.right() + 1, rcCell.top(), rcCell.bottom() + 1,
                       window),
              rcCell.right());

    EXPECT_EQ(host.m_folderList.GetItemTip(pRoot.get(), nLong).toStdString(), strLong);
    EXPECT_TRUE(host.m_folderList.GetItemTip(pRoot.get(), nShort).isEmpty());
    const QString strTip = TipOfRow(host, nLong);
    // The tip's text is searched for the name and not compared with it, so it may have other text
    // around the name.
    EXPECT_NE(strTip.indexOf(QString::fromStdString(strLong)), -1) << strTip.toStdString();
    EXPECT_TRUE(TipOfRow(host, nShort).isEmpty());
    // Widened until it fits, the name is whole and the tip goes.
    host.Resize(700);
    const QImage wide = host.GrabList();
    const QRect rcWide = NameCellInView(host, nLong, wide);
    EXPECT_EQ(
        CountDifferences(
            wide, ExpectedNameCell(host, wide, rcWide, QString::fromStdString(strLong)), rcWide),
        0);
    EXPECT_TRUE(host.m_folderList.GetItemTip(pRoot.get(), nLong).isEmpty());
    QToolTip::hideText();
}

// Names are drawn as they are read: a line break, a tab and a direction override as
// replacement characters, never obeyed; the name with the override is not drawn backwards.
TEST_F(FolderListTest, ControlCharactersInNamesAreShownNotObeyed) {
    // Each control character becomes one U+FFFD and the letters around it stay in place. U+202E is
    // the right-to-left override and U+2067 opens a right-to-left isolate; obeyed, either would
    // change the direction of what comes after it.
    const struct {
        const char* pszName;
        const char* pszShown;
    } cases[] = {
        {"new\nline", "new\uFFFDline"},
        {"tab\there", "tab\uFFFDhere"},
        {"rtl\u202Eoverride", "rtl\uFFFDoverride"},
        {"iso\u2067late", "iso\uFFFDlate"},
    };
    for (const auto& c : cases) {
        m_tree.MakeFile(std::string(c.pszName) + "/f", 1);
    }
    auto pRoot = Totalled(m_tree.Path());
    CFolderListHost host(500);
    host.Fill(pRoot.get());
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    const QImage image = host.GrabList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszShown);
        // The row is looked up by the real name: the replacement belongs to the drawing alone and
        // leaves the names in the tree as they were read.
        const int nRow = ChildIndex(*pRoot, c.pszName);
        ASSERT_GE(nRow, 0);
        const QRect rcCell = NameCellInView(host, nRow, image);
        EXPECT_EQ(CountDifferences(
                      image, ExpectedNameCell(host, image, rcCell, QString::fromUtf8(c.pszShown)),
                      rcCell),
                  0);
    }
}

// With full paths, a name in a right-to-left script keeps its place in the path: the last
// name, a number, is drawn right of it, where it stands in the path, not moved in front of
// it by the script's direction.
TEST_F(FolderListTest, ARightToLeftNameDoesNotReorderTheRestOfItsPath) {
    const std::string strArabic = "\u0645\u062c\u0644\u062f";
    m_tree.MakeFile(strArabic + "/2024/f", 1);
    auto pRoot = Totalled(m_tree.Path());
    CDirInfo* pArabic = pRoot->GetChild(ChildIndex(*pRoot, strArabic));
    ASSERT_NE(pArabic, nullptr);
    // The listed folder is the one with the Arabic name, so the row's full path has that name
    // before the last slash and digits after it. In this case plain bidirectional layout would put
    // the digits left of the Arabic word.
    const int nRow = ChildIndex(*pArabic, "2024");
    ASSERT_GE(nRow, 0);
    CFolderListHost host(700);
    host.m_folderList.SetShownParts(LP_COLOR | LP_NAME);
    host.m_folderList.SetFullPath(true);
    host.Fill(pArabic);
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pArabic, -1);
    const QImage image = host.GrabList();
    const QRect rcCell = NameCellInView(host, nRow, image);
    // The path up to the number, drawn alone, is what the row shows left of the number.
    const QFontMetrics fm = host.fontMetrics();
    const std::string strParent = pArabic->GetPath() + "/";
    // The parent path stands between U+2068, which opens an isolate, and U+2069, which closes it,
    // so that its direction cannot reach what follows. The last slash belongs outside, so
    // chopped(1) takes it off the path and it is added again after the isolate.
    const QString strParentShown =
        QChar(0x2068) + QString::fromStdString(strParent).chopped(1) + QChar(0x2069) + QChar('/');
    const QImage parentOnly = ExpectedNameCell(host, image, rcCell, strParentShown);
    const int nTextLeft = rcCell.left() + fm.horizontalAdvance("A") / 2;
    int nFirstChange = -1;
    // The row is compared, one pixel column at a time, with the picture of the parent path alone;
    // the first column that differs is where the number's ink begins. Had the number been moved in
    // front of the Arabic name, the two pictures would differ further left.
    for (int x = rcCell.left(); x <= rcCell.right() && nFirstChange < 0; ++x) {
        if (CountDifferences(image, parentOnly, QRect(x, rcCell.top(), 1, rcCell.height())) > 0) {
            nFirstChange = x;
        }
    }
    ASSERT_GE(nFirstChange, 0);
    // One pixel of slack allows for the text width being rounded to whole pixels.
    EXPECT_GE(nFirstChange, nTextLeft + fm.horizontalAdvance(strParentShown) - 1);
}

TEST_F(FolderListTest, ColourBoxesFollowThePalette) {
    // The folders are named da to dq, so that sorting by name gives each the row number it was
    // made with.
    for (int i = 0; i < 17; ++i) {
        m_tree.MakeFile("d" + std::string(1, static_cast<char>('a' + i)) + "/f", 1);
    }
    auto pRoot = Totalled(m_tree.Path());
    CFolderListHost host(400, 400);
    host.Fill(pRoot.get());
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    // Row 16 is selected to check that the box keeps its colour while the background around it
    // changes.
    host.m_pList->SetCurSel(16);
    const QImage image = host.GrabList();
    const int nBox = host.m_pHeader->GetItemWidth(0);
    ASSERT_EQ(nBox, 24);
    for (int nRow : {5, 6, 15, 16}) {
        const RECT rc = host.m_pList->GetItemRect(nRow);
        const int yMid = (rc.top + rc.bottom) / 2;
        const QRgb background = ToRgb(GetSysColor(nRow == 16 ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // Two pixels of background, a black outline, the palette colour inside.
        EXPECT_EQ(Pixel(image, 1, yMid), background) << nRow;
        EXPECT_EQ(Pixel(image, 2, yMid), qRgb(0, 0, 0)) << nRow;
        EXPECT_EQ(Pixel(image, nBox - 3, yMid), qRgb(0, 0, 0)) << nRow;
        EXPECT_EQ(Pixel(image, nBox - 2, yMid), background) << nRow;
        EXPECT_EQ(Pixel(image, nBox / 2, rc.top + 2), qRgb(0, 0, 0)) << nRow;
        // rc.bottom is one past the row, so the two pixels of background below the box are bottom
        // - 1 and bottom - 2, and the outline is at bottom - 3.
        EXPECT_EQ(Pixel(image, nBox / 2, rc.bottom - 3), qRgb(0, 0, 0)) << nRow;
        EXPECT_EQ(Pixel(image, nBox / 2, rc.bottom - 2), background) << nRow;
        EXPECT_EQ(Pixel(image, nBox / 2, yMid), ToRgb(CItemPalette::Global().GetColor(nRow)))
            << nRow;
    }
    // The seventeenth child has the colour of the first.
    const RECT rc = host.m_pList->GetItemRect(16);
    // 16 % 16 is 0. The colour is written out here because the comparison above takes its colours
    // from CItemPalette and would not notice if the palette itself had changed.
    EXPECT_EQ(Pixel(image, nBox / 2, (rc.top + rc.bottom) / 2), qRgb(0, 255, 255));
}

TEST_F(FolderListTest, RowsWithoutAChildPaintOnlyTheirBackground) {
    MakeThreeFolders();
    auto pRoot = Totalled(m_tree.Path());
    CFolderListHost host(400, 100);
    host.Fill(pRoot.get());
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    // DrawItem is called directly, with a painter on a plain image, so that it can be given item
    // numbers for which the list has no row.
    QImage image(400, 20, QImage::Format_RGB32);
    QPainter dc(&image);
    dc.setFont(host.font());
    const RECT rc{0, 0, 400, 20};
    const struct {
        CDirInfo* pCurrent;
        int nItem;
        int nResult;
    } cases[] = {
        {pRoot.get(), 0, 1},
        {pRoot.get(), 3, 0}, // one past the children
        {pRoot.get(), -1, 0},
        {nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // Black stands out from the highlight colour, so a pixel that DrawItem left unpainted
        // counts as ink just as text does. A row without a child must therefore be filled to its
        // last pixel.
        image.fill(Qt::black);
        EXPECT_EQ(
            host.m_folderList.DrawItem(dc, c.pCurrent, rc, c.nItem, ODA_DRAWENTIRE, ODS_SELECTED),
            c.nResult)
            << c.nItem;
        const QRgb highlight = ToRgb(GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(InkRight(image, 0, 400, 0, 20, highlight) >= 0, c.nResult == 1) << c.nItem;
    }
}

TEST_F(FolderListTest, AnEmptyFocusedListPaintsOnlyTheFocusFrame) {
    CFolderListHost host;
    host.activateWindow();
    host.m_pList->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(host.m_pList->hasFocus());
    const QImage image = host.GrabList();
    // An empty list with the focus still asks for one item to be drawn, numbered -1 and with
    // ODS_FOCUS as its only state, so that the focus can be seen.
    ASSERT_EQ(host.m_drawnItems.size(), 1u);
    EXPECT_EQ(host.m_drawnItems[0].itemID, -1);
    EXPECT_EQ(host.m_drawnItems[0].itemState, ODS_FOCUS);
    const QRgb window = ToRgb(GetSysColor(COLOR_WINDOW));
    // The frame inverts every other pixel, those with an even x + y: (0, 0) and (2, 0) but not (1,
    // 0), and the frame's lower left corner just when its y is even. The mask leaves the alpha
    // byte as it is.
    const QRgb inverted = window ^ 0x00FFFFFFu;
    const int nHeight = host.m_pList->GetItemHeight();
    EXPECT_EQ(Pixel(image, 0, 0), inverted);
    EXPECT_EQ(Pixel(image, 1, 0), window);
    EXPECT_EQ(Pixel(image, 2, 0), inverted);
    EXPECT_EQ(Pixel(image, 0, nHeight - 1) == inverted, (nHeight - 1) % 2 == 0);
    EXPECT_EQ(Pixel(image, 5, 5), window);
    // The frame goes round the height of one row, and below that nothing may be painted.
    EXPECT_EQ(InkRight(image, 0, image.width(), nHeight, image.height(), window), -1);
}

// ---------------------------------------------------------------------------------------
// Header items

struct HeaderItemGeometry {
    int x; // left of the image
    int nTitleWidth;
    int nTitleHeight;
    int s; // side of the sort mark
    int yMark;
};

// Repeats the sums of the header's painting. With a height of 20 the mark's side is 2 * 20 / 5, or
// 8, and the mark starts at y = 6 to be centred. The place of the image comes from the item's
// present rectangle, so this must run after the widths are set.
HeaderItemGeometry HeaderItem(CFolderListHost& host, int nPos) {
    const RECT rc = host.m_pHeader->GetItemRect(nPos);
    const QFontMetrics fm = host.fontMetrics();
    HeaderItemGeometry g;
    g.x = rc.left + GetSystemMetrics(SM_CXEDGE);
    g.nTitleHeight = fm.height();
    g.s = (2 * rc.Height()) / 5;
    g.yMark = rc.top + (rc.Height() - g.s) / 2;
    const char* pszTitles[] = {"", "File Size", "Allocation", "Files", "Folders", "Name"};
    const int nFlag = host.m_folderList.GetColumnFlag(nPos);
    int nRow = 0;
    // Turns the part's flag into its bit number, which is the index of its title. nPos has to be a
    // column that is shown: the loop needs a flag of one bit, and the -1 for no column would never
    // match.
    while ((1 << nRow) != nFlag) {
        ++nRow;
    }
    g.nTitleWidth = fm.horizontalAdvance(pszTitles[nRow]);
    return g;
}

TEST_F(FolderListTest, HeaderShowsImageTitleAndSortMark) {
    const struct {
        SortOrder nOrder;
        int nMarkedPos; // -1: none
        bool bDown;
    } cases[] = {
        {SORT_NATURAL, -1, false}, {SORT_SIZE_DESC, 1, true},    {SORT_FILES_ASC, 2, false},
        {SORT_NAME_ASC, 4, false}, {SORT_FOLDERS_DESC, 3, true},
    };
    CFolderListHost host(600);
    for (int nPos = 1; nPos < 5; ++nPos) {
        host.m_pHeader->SetItemWidth(nPos, 110); // room for every title and mark
    }
    for (const auto& c : cases) {
        host.m_folderList.SetSortOrder(c.nOrder);
        const QImage image = host.GrabHeader();
        for (int nPos = 1; nPos < 5; ++nPos) {
            const HeaderItemGeometry g = HeaderItem(host, nPos);
            // The mark stands half a text height right of the title, and the title follows the 16
            // pixels of the image.
            const int xMark = g.x + 16 + g.nTitleWidth + g.nTitleHeight / 2;
            const int x = xMark;
            const int y = g.yMark;
            const int s = g.s;
            const QRgb light = ToRgb(kLight);
            const QRgb shadow = ToRgb(kShadow);
            if (nPos != c.nMarkedPos) {
                // Only the frame has the light and shadow colours.
                const RECT rc = host.m_pHeader->GetItemRect(nPos);
                for (int yy = 2; yy < rc.bottom - 2; ++yy) {
                    for (int xx = rc.left + 2; xx < rc.right - 2; ++xx) {
                        ASSERT_NE(Pixel(image, xx, yy), light) << c.nOrder << " " << nPos;
                        ASSERT_NE(Pixel(image, xx, yy), shadow) << c.nOrder << " " << nPos;
                    }
                }
            } else if (c.bDown) {
                // The point is at the bottom, 8 pixels below the top edge: the top left corner and
                // the point are shadow, the top right corner is light. Beside the point the
                // button's own colour has to show, which tells a triangle from a box.
                EXPECT_EQ(Pixel(image, x + s, y), light) << c.nOrder;
                EXPECT_EQ(Pixel(image, x, y), shadow) << c.nOrder;
                EXPECT_EQ(Pixel(image, x + 1, y), shadow) << c.nOrder;
                EXPECT_EQ(Pixel(image, x + s / 2, y + s), shadow) << c.nOrder;
                EXPECT_EQ(Pixel(image, x + 1, y + s), ToRgb(kFace)) << c.nOrder;
            } else {
                // The triangle turned over: the point and the base are light, the lower left
                // corner is shadow, and the button now shows beside the point at the top.
                EXPECT_EQ(Pixel(image, x + s / 2, y), light) << c.nOrder;
                EXPECT_EQ(Pixel(image, x + s, y + s), light) << c.nOrder;
                EXPECT_EQ(Pixel(image, x + 1, y + s), light) << c.nOrder;
                EXPECT_EQ(Pixel(image, x, y + s), shadow) << c.nOrder;
                EXPECT_EQ(Pixel(image, x + 1, y), ToRgb(kFace)) << c.nOrder;
            }
        }
    }
}

TEST_F(FolderListTest, HeaderImagesAreDrawnWithTheirMask) {
    CFolderListHost host(600);
    host.m_folderList.SetShownParts(LP_ALL);
    for (int nPos = 1; nPos <= 5; ++nPos) {
        host.m_pHeader->SetItemWidth(nPos, 90);
    }
    const QImage image = host.GrabHeader();
    const QImage strip = LoadHeaderImages();
    // The colour box has no image, so with all parts shown position 1 takes the first image of the
    // strip and position 5 the fifth.
    for (int nPos = 1; nPos <= 5; ++nPos) {
        const HeaderItemGeometry g = HeaderItem(host, nPos);
        const int yImage = (CFolderListHost::HEADER_HEIGHT - HEADER_IMAGE_SIZE) / 2;
        for (int y = 0; y < HEADER_IMAGE_SIZE; ++y) {
            for (int x = 0; x < HEADER_IMAGE_SIZE; ++x) {
                const QRgb source = Pixel(strip, (nPos - 1) * HEADER_IMAGE_SIZE + x, y);
                // Pixels of the mask colour must let the button show through, and all others must
                // arrive unchanged.
                const QRgb wanted = source == HEADER_IMAGE_MASK ? ToRgb(kFace) : source;
                ASSERT_EQ(Pixel(image, g.x + x, yImage + y), wanted)
                    << nPos << " " << x << "," << y;
            }
        }
    }
}

TEST_F(FolderListTest, ATitleThatDoesNotFitIsLeftOut) {
    CFolderListHost host(600);
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), nullptr, -1);
    // Sorting by size puts the mark into the column that is made narrower below, so that title and
    // mark compete for its room.
    host.m_folderList.SetSortOrder(SORT_SIZE_DESC);
    // Taken once before the loop: only the width of this item changes afterwards, and its left
    // edge and height, on which the geometry rests, stay as they are.
    const HeaderItemGeometry g = HeaderItem(host, 1);
    const int xTitle = g.x + 16;
    // The title is drawn while its right end lies left of the item's edge. A title of 50 pixels
    // ends at 2 + 16 + 50, which is 68, so a width of 69 shows it and 68 does not. The last width
    // has room for the image and the mark alone.
    const struct {
        int nWidth;
        bool bTitle;
    } cases[] = {
        {2 + 16 + g.nTitleWidth + 1, true}, // x + width left of the right edge
        {2 + 16 + g.nTitleWidth, false},    // reaching the edge is not enough
        {2 + 16 + g.s + 4, false},
    };
    for (const auto& c : cases) {
        host.m_pHeader->SetItemWidth(1, c.nWidth);
        const QImage image = host.GrabHeader();
        const RECT rc = host.m_pHeader->GetItemRect(1);
        // The mark follows the title, or the image directly.
        const int xMark = c.bTitle ? xTitle + g.nTitleWidth + g.nTitleHeight / 2 : xTitle;
        // When the title just fits, the mark after it would begin beyond the item's right edge, so
        // there is no pixel of it to look at.
        if (xMark + g.s < rc.right) {
            EXPECT_EQ(Pixel(image, xMark + 1, g.yMark), ToRgb(kShadow)) << c.nWidth;
        }
        // Between the image and the mark: the title's ink or nothing.
        bool bInk = false;
        for (int y = 2; y < rc.bottom - 2; ++y) {
            for (int x = xTitle; x < std::min<int>(xTitle + g.nTitleWidth, rc.right - 2); ++x) {
                // Without a title the mark itself lies in the strip that is searched, so its
                // pixels are not taken for ink of the title.
                if (c.bTitle || x < xMark || x > xMark + g.s) {
                    bInk = bInk || Pixel(image, x, y) != ToRgb(kFace);
                }
            }
        }
        EXPECT_EQ(bInk, c.bTitle) << c.nWidth;
    }
}

TEST_F(FolderListTest, APressedHeaderButtonMovesItsContents) {
    CFolderListHost host(600);
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), nullptr, -1);
    const QImage before = host.GrabHeader();
    const RECT rc = host.m_pHeader->GetItemRect(1);
    // The middle of the item is away from the dividers, so the click presses the button and does
    // not start a resize.
    const QPoint pt((rc.left + rc.right) / 2, 10);
    QMouseEvent press(QEvent::MouseButtonPress, pt, host.m_pHeader->mapToGlobal(pt), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.m_pHeader, &press);
    const QImage pressed = host.GrabHeader();
    const HeaderItemGeometry g = HeaderItem(host, 1);
    const int yImage = (CFolderListHost::HEADER_HEIGHT - HEADER_IMAGE_SIZE) / 2;
    for (int y = 0; y < HEADER_IMAGE_SIZE; ++y) {
        for (int x = 0; x < HEADER_IMAGE_SIZE; ++x) {
            // While the button is held, each pixel of the image is found one to the right and one
            // further down.
            ASSERT_EQ(Pixel(pressed, g.x + 1 + x, yImage + 1 + y),
                      Pixel(before, g.x + x, yImage + y));
        }
    }
    QMouseEvent release(QEvent::MouseButtonRelease, pt, host.m_pHeader->mapToGlobal(pt),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host.m_pHeader, &release);
    // The whole header is compared, so the release has to undo the shift without leaving a trace
    // anywhere.
    EXPECT_EQ(host.GrabHeader(), before);
}

// ---------------------------------------------------------------------------------------
// Column-resize line

// The client x of every column of the list that differs from the reference image.
std::vector<int> ChangedColumns(const QImage& image, const QImage& reference) {
    // Each x is listed once, in rising order, however many of its pixels differ, so that a single
    // line gives a list of one entry.
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (Pixel(image, x, y) != Pixel(reference, x, y)) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

TEST_F(FolderListTest, TrackingShowsOneDottedLineAtATime) {
    MakeThreeFolders();
    auto pRoot = Totalled(m_tree.Path());
    CFolderListHost host(500);
    host.Fill(pRoot.get());
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), pRoot.get(), -1);
    const QImage reference = host.GrabList();
    const int nLeft = host.m_pHeader->GetItemWidth(0); // right edge of column 0
    // The list's frame is one pixel, so the line x pixels from the outer edge is client x - 1.
    const struct {
        int nWidth;
        int nClientX;
    } steps[] = {{50, nLeft + 50 - 1}, {70, nLeft + 70 - 1}, {70, nLeft + 70 - 1}, {5, nLeft + 4}};
    // The first width goes to BeginTrack, which already shows a line, and the later ones go to
    // Track. The width 70 comes twice in a row because a line drawn by inverting would wipe itself
    // out when drawn again at the same x.
    host.m_folderList.BeginTrack(1, steps[0].nWidth);
    for (const auto& step : steps) {
        if (&step != &steps[0]) {
            host.m_folderList.Track(1, step.nWidth);
        }
        const QImage image = host.GrabList();
        // The comparison is with the picture taken before tracking, so a single changed column
        // also means that the line of the step before is gone.
        EXPECT_EQ(ChangedColumns(image, reference), std::vector<int>{step.nClientX});
        // Dotted: every other pixel down the line is inverted.
        const int x = step.nClientX;
        for (int y = 0; y < 6; ++y) {
            const bool bDot = ((x + y) & 1) == 0;
            EXPECT_EQ(Pixel(image, x, y) == (Pixel(reference, x, y) ^ 0x00FFFFFFu), bDot);
        }
    }
    host.m_folderList.EndTrack();
    EXPECT_EQ(host.GrabList(), reference);
}

TEST_F(FolderListTest, DraggingADividerEndsWithFittedColumns) {
    CFolderListHost host(500);
    host.m_folderList.AutoSizeColumns(host.fontMetrics(), nullptr, -1);
    const QImage reference = host.GrabList();
    CHeaderCtrl* pHeader = host.m_pHeader;
    // Connects the header's notifications to the list, which the host does not do by itself. The
    // real header code then decides what is sent during a drag.
    pHeader->SetNotifyHandler([&host](int nCode, const NMHEADER& nm) -> intptr_t {
        switch (nCode) {
        case HDN_BEGINTRACK:
            host.m_folderList.BeginTrack(nm.iItem, nm.cxy);
            break;
        case HDN_TRACK:
            host.m_folderList.Track(nm.iItem, nm.cxy);
            break;
        case HDN_ENDTRACK:
            host.m_folderList.EndTrack();
            // HDN_ENDTRACK arrives while the header is still handling the release, so the fitting
            // waits for the event loop, by which time the header has its new width.
            QTimer::singleShot(0, &host, [&host] { host.m_folderList.FitColumns(); });
            break;
        default:
            break;
        }
        return 0;
    });
    const int nOld = pHeader->GetItemWidth(1);
    const int nNameOld = pHeader->GetItemWidth(4);
    const int xDivider = pHeader->GetItemRect(1).right;
    // Qt gives a move event no button of its own, only the buttons held down, while a press or a
    // release names the button that caused it.
    auto send = [pHeader](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPoint pt(x, 10);
        QMouseEvent event(type, pt, pHeader->mapToGlobal(pt),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(pHeader, &event);
    };
    send(QEvent::MouseButtonPress, xDivider, Qt::LeftButton);
    send(QEvent::MouseMove, xDivider + 20, Qt::LeftButton);
    send(QEvent::MouseMove, xDivider + 30, Qt::LeftButton);
    // Two moves leave one line, at the place of the second; the pixel taken off is the list's
    // frame, as the header's x counts from the outer edge.
    EXPECT_EQ(ChangedColumns(host.GrabList(), reference), std::vector<int>{xDivider + 30 - 1});
    send(QEvent::MouseButtonRelease, xDivider + 30, Qt::NoButton);
    QApplication::processEvents();
    // The 30 pixels that the size column gains are taken from the name, so the columns still fill
    // the 500 pixels and nothing has to scroll.
    EXPECT_EQ(pHeader->GetItemWidth(1), nOld + 30);
    EXPECT_EQ(pHeader->GetItemWidth(4), nNameOld - 30);
    int nSum = 0;
    for (int i = 0; i < pHeader->GetItemCount(); ++i) {
        nSum += pHeader->GetItemWidth(i);
    }
    EXPECT_EQ(nSum, 500);
    EXPECT_EQ(ChangedColumns(host.GrabList(), reference), std::vector<int>{});
}

// ---------------------------------------------------------------------------------------
// Texts of the export

TEST_F(FolderListTest, ExportLines) {
    m_tree.MakeFile("Data/one", 524288);
    m_tree.MakeFile("Data/two", 262144);
    m_tree.MakeFile("Data/sub/three", 262144);
    m_tree.MakeFile("Other/f", 3145728);
    m_tree.MakeFile("own", 0);
    auto pRoot = Totalled(m_tree.Path(), true);
    const std::string strRoot = m_tree.Path();
    const int nData = ChildIndex(*pRoot, "Data");
    const int nSelf = ChildIndex(*pRoot, ".");
    ASSERT_GE(nData, 0);
    ASSERT_GE(nSelf, 0);

    // The files add up to 4,194,304 bytes, so Data with 1,048,576 has a share of 0.2500. Sizes are
    // exported as plain bytes whatever unit the list shows, as the case with megabytes checks. The
    // "." row counts the folder's one own file and its two folders, Data and Other. With no parts
    // given, the list falls back to the colour box and the name, and of these only the name has a
    // text.
    const struct {
        unsigned nParts;
        bool bShowSize;
        bool bShowPercent;
        bool bFullPath;
        SizeUnit nUnit;
        std::string strHeading;
        std::string strData;
        std::string strSelf;
    } cases[] = {
        {LP_DEFAULT, true, true, false, SIZE_UNIT_BYTE,
         "File Size\tFile Size(%)\tFiles\tFolders\tName\r\n", "1048576\t0.2500\t3\t1\tData\r\n",
         "0\t0.0000\t1\t2\t.\r\n"},
        {LP_DEFAULT, true, true, false, SIZE_UNIT_MB,
         "File Size\tFile Size(%)\tFiles\tFolders\tName\r\n", "1048576\t0.2500\t3\t1\tData\r\n",
         "0\t0.0000\t1\t2\t.\r\n"},
        {LP_DEFAULT, false, true, false, SIZE_UNIT_KB, "File Size(%)\tFiles\tFolders\tName\r\n",
         "0.2500\t3\t1\tData\r\n", "0.0000\t1\t2\t.\r\n"},
        {LP_ALLOC | LP_NAME, true, false, true, SIZE_UNIT_BYTE, "Allocation\tName\r\n",
         "1048576\t" + strRoot + "/Data\r\n", "0\t" + strRoot + "\r\n"},
        {LP_ALL, true, true, false, SIZE_UNIT_BYTE,
         "File Size\tFile Size(%)\tAllocation\tAllocation(%)\tFiles\tFolders\tName\r\n",
         "1048576\t0.2500\t1048576\t0.2500\t3\t1\tData\r\n", "0\t0.0000\t0\t0.0000\t1\t2\t.\r\n"},
        {LP_COLOR, true, true, false, SIZE_UNIT_BYTE, "", "", ""},
        {LP_COLOR | LP_SIZE, false, false, false, SIZE_UNIT_BYTE, "", "", ""},
        {0, true, true, false, SIZE_UNIT_BYTE, "Name\r\n", "Data\r\n", ".\r\n"},
    };
    CFolderListHost host;
    for (const auto& c : cases) {
        // The list keeps its settings from one case to the next, so all five are given anew each
        // time.
        CFolderList& list = host.m_folderList;
        list.SetShownParts(c.nParts);
        list.SetShowSize(c.bShowSize);
        list.SetShowPercent(c.bShowPercent);
        list.SetFullPath(c.bFullPath);
        list.SetSizeUnit(c.nUnit);
        EXPECT_EQ(list.GetHeadText(pRoot.get(), 0), "Starting Folder : " + strRoot + "\r\n");
        EXPECT_EQ(list.GetHeadText(pRoot.get(), 1), c.strHeading) << c.nParts;
        EXPECT_EQ(list.GetRowText(pRoot.get(), nData), c.strData) << c.nParts;
        EXPECT_EQ(list.GetRowText(pRoot.get(), nSelf), c.strSelf) << c.nParts;
        // An index one past the last child gives an empty text and not an error.
        EXPECT_EQ(list.GetRowText(pRoot.get(), pRoot->GetChildCount()), "");
    }
}

TEST_F(FolderListTest, ItemTexts) {
    m_tree.MakeFile("Sub/f", 1);
    auto pRoot = Totalled(m_tree.Path(), true);
    CDirInfo* pSub = pRoot->GetChild(ChildIndex(*pRoot, "Sub"));
    CDirInfo* pSelf = pRoot->GetChild(ChildIndex(*pRoot, "."));
    // A node without a parent stands for a root here; it is not totalled, as the item text needs
    // no figures.
    CDirInfo systemRoot(nullptr, "/", false, true, 0);
    // The "." child stands for the folder's own files, so its full path is that of the folder,
    // with nothing added. A null node gives an empty text.
    const struct {
        CDirInfo* pNode;
        bool bFullPath;
        std::string strText;
    } cases[] = {
        {pSub, false, "Sub"},
        {pSub, true, m_tree.Path() + "/Sub"},
        {pSelf, false, "."},
        {pSelf, true, m_tree.Path()},
        // A root is complete as it is: nothing is appended.
        {&systemRoot, true, "/"},
        {&systemRoot, false, "/"},
        {nullptr, true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFolderList::GetItemText(c.pNode, c.bFullPath), c.strText);
    }
}

} // namespace
