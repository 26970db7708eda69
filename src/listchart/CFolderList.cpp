/*
 * Lays out and paints the owner-drawn list of a folder's children together with the header above
 * it. The table kColumns fixes the order of the parts, and a column's header position is found by
 * counting the parts that Shows accepts, so the header's items and the state behind Shows have to
 * change together. The current widths live in the header control; arrays indexed by table row
 * remember each column's least, wanted and last fitted width, from which FitColumns shares out the
 * window. While a comparison is set, a Change column appears and the removed folders follow the
 * children as extra rows.
 */
#include "listchart/CFolderList.h"

#include "engine/CDirInfo.h"
#include "engine/CScanComparison.h"
#include "engine/FileQueries.h"
#include "engine/SortOrder.h"
#include "listchart/CColorCell.h"
#include "listchart/CCountFormat.h"
#include "listchart/CExportText.h"
#include "listchart/CItemPalette.h"
#include "listchart/CNameCell.h"
#include "listchart/CPercentFormat.h"
#include "listchart/CSizeChangeFormat.h"
#include "listchart/CSizeFormat.h"
#include "listchart/CValueCell.h"
#include "listchart/GdiPaint.h"
#include "listchart/SizeUnit.h"
#include "platform/LogicalPath.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/SystemMetrics.h"
#include "res/HeaderImages.h"
#include "res/StringTable.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// One row of the column table: the part, its title's string id and its header image.
struct ColumnRow {
    unsigned nPart;
    int nTitle; // -1: none
    int nImage; // -1: none
};

// The order here is the order on the screen. Positions skip hidden parts: with colour, size and
// name shown, the name is header item 2 although it is row 6 of this table.
constexpr ColumnRow kColumns[] = {
    {LP_COLOR, -1, -1},
    {LP_SIZE, IDS_COL_FILE_SIZE, HDI_SIZE_DOCUMENT},
    {LP_ALLOC, IDS_COL_ALLOCATION, HDI_DISK_DRUM},
    {LP_CHANGE, IDS_COL_CHANGE, -1},
    {LP_FILES, IDS_COL_FILES, HDI_DOCUMENT},
    {LP_FOLDERS, IDS_COL_FOLDERS, HDI_FOLDER},
    {LP_NAME, IDS_COL_NAME, HDI_NAME_TAG},
};

// The row of a part in the column table.
size_t RowOf(unsigned nPart) {
    // The search stops at the last row, so a part that is not in the table gives the name's row
    // rather than an index past the end.
    size_t i = 0;
    while (i + 1 < std::size(kColumns) && kColumns[i].nPart != nPart) {
        ++i;
    }
    return i;
}

// The part whose column a sort order marks: orders 1 and 2 the file size, ... 9 and 10 the
// name; 0 none.
unsigned SortedPart(int nSortOrder) {
    constexpr unsigned kSortedParts[] = {LP_SIZE, LP_ALLOC, LP_FILES, LP_FOLDERS, LP_NAME};
    if (nSortOrder < SORT_SIZE_DESC || nSortOrder > SORT_NAME_ASC) {
        return 0;
    }
    // Each part has two neighbouring orders, descending first: order 4 gives (4 - 1) / 2 = 1, the
    // allocation, and order 9 gives 4, the name.
    return kSortedParts[(nSortOrder - 1) / 2];
}

// The marks of the Change column's new and removed folders.
std::string NewMark() {
    return GetResourceString(IDS_CHANGE_NEW);
}
std::string RemovedMark() {
    return GetResourceString(IDS_CHANGE_REMOVED);
}

bool IsDescending(int nSortOrder) {
    // The descending orders are the odd ones, 1 to 9. This rests on the numbering of SortOrder, so
    // a new order has to keep the pairs intact.
    return (nSortOrder & 1) != 0;
}

// The largest figure a size column may have to show: the current folder's counted size, or
// without one the capacity of the system's disk; never below 100.
uint64_t LargestSize(CDirInfo* pCurrent, bool bAlloc) {
    uint64_t nSize = 0;
    if (pCurrent != nullptr) {
        nSize = pCurrent->GetCountedSize(bAlloc);
    } else {
        // This platform's counterpart of the system directory is the root folder.
        nSize = GetDiskTotalBytes("/");
        if (nSize == DISK_BYTES_FAILED) {
            // When the disk cannot be asked, the largest 32-bit number stands in, which gives the
            // column room for ten digits.
            nSize = 4294967295u;
        }
    }
    return nSize < 100 ? 100 : nSize;
}

uint32_t LargestCount(CDirInfo* pCurrent, unsigned nPart) {
    // Without a folder the column gets room for four digits. With one, its own count decides, but
    // at least three digits are kept.
    uint32_t nCount = 8888;
    if (pCurrent != nullptr) {
        nCount = nPart == LP_FILES ? pCurrent->GetCountedFiles() : pCurrent->GetCountedFolders();
    }
    return nCount < 100 ? 100 : nCount;
}

// The image list of the header: the strip with its magenta pixels made transparent.
QImage MakeImageList() {
    // In this format each pixel is one 32-bit QRgb, which is what lets the scan lines be read and
    // compared as such below.
    QImage images = LoadHeaderImages().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < images.height(); ++y) {
        QRgb* pLine = reinterpret_cast<QRgb*>(images.scanLine(y));
        for (int x = 0; x < images.width(); ++x) {
            if (pLine[x] == HEADER_IMAGE_MASK) {
                pLine[x] = 0;
            }
        }
    }
    return images;
}

} // namespace

// A part added to the table has to be counted in PART_COUNT as well.
static_assert(std::size(kColumns) == CFolderList::PART_COUNT);

// A null palette selects the global one. The palette is kept by pointer, so it has to outlive the
// list.
CFolderList::CFolderList(QWidget* pDialog, unsigned nHeaderID, unsigned nListID,
                         const CItemPalette* pPalette)
    : m_pDialog(pDialog), m_nHeaderID(nHeaderID), m_nListID(nListID),
      m_pPalette(pPalette != nullptr ? pPalette : &CItemPalette::Global()),
      m_imageList(MakeImageList()) {}

CFolderList::~CFolderList() = default;

// The control is looked up afresh at each call and not cached. The result is null without a dialog
// or before the dialog has a header with this id, so callers have to test it.
CHeaderCtrl* CFolderList::GetHeaderCtrl() const {
    if (m_pDialog == nullptr) {
        return nullptr;
    }
    // The controls carry no Qt meta-object of their own, so they are told
    // apart with dynamic_cast rather than Qt's cast.
    for (QWidget* pChild : m_pDialog->findChildren<QWidget*>()) {
        auto* pHeader = dynamic_cast<CHeaderCtrl*>(pChild);
        if (pHeader != nullptr && pHeader->GetDlgCtrlID() == static_cast<int>(m_nHeaderID)) {
            return pHeader;
        }
    }
    return nullptr;
}

CListBoxCtrl* CFolderList::GetListCtrl() const {
    if (m_pDialog == nullptr) {
        return nullptr;
    }
    for (QWidget* pChild : m_pDialog->findChildren<QWidget*>()) {
        auto* pList = dynamic_cast<CListBoxCtrl*>(pChild);
        if (pList != nullptr && pList->GetDlgCtrlID() == static_cast<int>(m_nListID)) {
            return pList;
        }
    }
    return nullptr;
}

void CFolderList::RepaintHeader() const {
    if (CHeaderCtrl* pHeader = GetHeaderCtrl()) {
        pHeader->update();
    }
}

void CFolderList::RepaintList() const {
    if (CListBoxCtrl* pList = GetListCtrl()) {
        pList->viewport()->update();
    }
}

// Counts the shown columns to the left of the part. The part itself is not counted, so for a
// hidden part this is the place where its column belongs: with size, files and name shown,
// LP_ALLOC gives 1.
int CFolderList::GetColumnPosition(unsigned nPart) const {
    int nPos = 0;
    for (const ColumnRow& row : kColumns) {
        if (row.nPart == nPart) {
            break;
        }
        if (Shows(row.nPart)) {
            ++nPos;
        }
    }
    return nPos;
}

// Meant to run once for a header that is still empty: existing items are not looked for, and each
// call makes another scroll connection. The items start with width 0 and get a real one from
// AutoSizeColumns or FitColumns.
void CFolderList::InsertColumns() {
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == nullptr) {
        return;
    }
    int nPos = 0;
    for (const ColumnRow& row : kColumns) {
        if (Shows(row.nPart)) {
            pHeader->InsertItem(nPos++, 0, HDF_OWNERDRAW);
        }
    }
    // The header moves with the rows when they scroll sideways.
    if (CListBoxCtrl* pList = GetListCtrl()) {
        // The header is the connection's context object, so Qt drops the connection when the
        // header is destroyed and the captured pointer is not used after that.
        QObject::connect(pList->horizontalScrollBar(), &QScrollBar::valueChanged, pHeader,
                         [pHeader](int nOffset) { pHeader->SetScrollOffset(nOffset); });
    }
}

// Returns whether the part was shown before the call. The flag changes even when there is no
// header, so that InsertColumns later creates the right items.
bool CFolderList::ShowColumn(CHeaderCtrl* pHeader, unsigned nPart, bool bShow) {
    const bool bShown = (m_nShownParts & nPart) != 0;
    if (bShown == bShow) {
        return bShow;
    }
    const int nPos = GetColumnPosition(nPart);
    // No column is -1 wide, so the next FitColumns sees a difference and takes over the header's
    // width as the wanted one. For a column just inserted that is 0, which is then raised to its
    // least width.
    m_nFitWidth[RowOf(nPart)] = -1;
    if (bShow) {
        if (pHeader != nullptr) {
            pHeader->InsertItem(nPos, 0, HDF_OWNERDRAW);
        }
        m_nShownParts |= nPart;
    } else {
        if (pHeader != nullptr) {
            pHeader->DeleteItem(nPos);
        }
        m_nShownParts &= ~nPart;
    }
    return !bShow;
}

void CFolderList::SetShownParts(unsigned nParts) {
    if ((nParts & LP_ALL) == 0) {
        nParts = LP_DEFAULT_MINIMUM;
    }
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    for (const ColumnRow& row : kColumns) {
        // The Change column depends on the comparison and not on a flag. Passing it through
        // ShowColumn would alter header items that Shows knows nothing of.
        if (row.nPart != LP_CHANGE) {
            ShowColumn(pHeader, row.nPart, (nParts & row.nPart) != 0);
        }
    }
    RepaintHeader();
    RepaintList();
}

bool CFolderList::Shows(unsigned nPart) const {
    return nPart == LP_CHANGE ? m_pComparison != nullptr : (m_nShownParts & nPart) != 0;
}

// The comparison is kept by pointer and has to stay alive until it is replaced or cleared with
// null. Header items change only between having none and having one; exchanging one comparison for
// another just repaints.
void CFolderList::SetComparison(const CScanComparison* pComparison) {
    const bool bShown = m_pComparison != nullptr;
    const bool bShow = pComparison != nullptr;
    if (bShown != bShow) {
        // The column's place, counted without it.
        m_pComparison = nullptr;
        const int nPos = GetColumnPosition(LP_CHANGE);
        m_nFitWidth[RowOf(LP_CHANGE)] = -1;
        if (CHeaderCtrl* pHeader = GetHeaderCtrl()) {
            if (bShow) {
                pHeader->InsertItem(nPos, 0, HDF_OWNERDRAW);
            } else {
                pHeader->DeleteItem(nPos);
            }
        }
    }
    m_pComparison = pComparison;
    // Without the column there is nothing to carry the mark, so the header goes back to marking
    // m_nSortOrder.
    if (!bShow) {
        m_bSortByChange = false;
    }
    RepaintHeader();
    RepaintList();
}

void CFolderList::SetSortByChange(bool bByChange) {
    if (bByChange != m_bSortByChange) {
        m_bSortByChange = bByChange;
        RepaintHeader();
    }
}

// The change follows the allocated size only when that column is shown and the file size is not.
// With both or neither shown, it is the change of the file size.
bool CFolderList::ChangeOfAlloc() const {
    return (m_nShownParts & LP_SIZE) == 0 && (m_nShownParts & LP_ALLOC) != 0;
}

// The number of rows that follow the children. The list box needs the child count plus this number
// for GetRowNode to reach each removed folder.
int CFolderList::GetRemovedRows(CDirInfo* pCurrent) const {
    if (m_pComparison == nullptr || pCurrent == nullptr) {
        return 0;
    }
    return static_cast<int>(m_pComparison->GetRemoved(pCurrent).size());
}

// Only the rows are repainted here. The column widths depend on this setting as well as on the
// share switch and the unit, but stay as they are until AutoSizeColumns or WidenColumnsToFit
// measures again.
void CFolderList::SetShowSize(bool bShowSize) {
    if (bShowSize != m_bShowSize) {
        m_bShowSize = bShowSize;
        RepaintList();
    }
}

void CFolderList::SetShowPercent(bool bShowPercent) {
    if (bShowPercent != m_bShowPercent) {
        m_bShowPercent = bShowPercent;
        RepaintList();
    }
}

void CFolderList::SetSizeUnit(SizeUnit nSizeUnit) {
    if (nSizeUnit != m_nSizeUnit) {
        m_nSizeUnit = nSizeUnit;
        RepaintList();
    }
}

void CFolderList::SetFullPath(bool bFullPath) {
    if (bFullPath != m_bFullPath) {
        m_bFullPath = bFullPath;
        RepaintList();
    }
}

// Moves the mark in the header only; the children are not reordered here.
void CFolderList::SetSortOrder(SortOrder nSortOrder) {
    if (nSortOrder != m_nSortOrder) {
        m_nSortOrder = nSortOrder;
        RepaintHeader();
    }
}

// Measures a column by building its cell, without a header, around the largest value it may have
// to show, so the rows themselves are not visited. The settings in force decide which texts are
// measured.
int CFolderList::FittedWidth(const QFontMetrics& dc, CDirInfo* pCurrent, unsigned nPart,
                             const RECT& rcRef) const {
    switch (nPart) {
    case LP_COLOR:
        // The width comes from the reference height alone: a header 20 pixels high gives (3 * 20 -
        // 12) / 2 = 24 pixels.
        return CColorCell(nullptr, 0, m_pPalette, 0).GetWidth(dc, rcRef);
    case LP_SIZE:
    case LP_ALLOC: {
        const CSizeFormat size(LargestSize(pCurrent, nPart == LP_ALLOC), m_nSizeUnit, true, true);
        const CPercentFormat percent(1.0, m_bShowSize, true, 1);
        return CValueCell(nullptr, 0, m_bShowSize ? &size : nullptr,
                          m_bShowPercent ? &percent : nullptr)
            .GetWidth(dc, rcRef);
    }
    case LP_CHANGE: {
        // A change is at most the larger of the folder's two sizes, with the
        // wider of the two marks.
        const bool bAlloc = ChangeOfAlloc();
        uint64_t nLargest = LargestSize(pCurrent, bAlloc);
        if (CDirInfo* pBaseline = pCurrent != nullptr && m_pComparison != nullptr
                                      ? m_pComparison->GetBaseline(pCurrent)
                                      : nullptr) {
            nLargest = std::max(nLargest, pBaseline->GetCountedSize(bAlloc));
        }
        int nWidth = 0;
        for (const std::string& strMark : {NewMark(), RemovedMark()}) {
            CSizeChangeFormat change(0, nLargest, m_nSizeUnit, true, true);
            change.m_strMark = strMark;
            nWidth = std::max(nWidth, CValueCell(nullptr, 0, &change, nullptr).GetWidth(dc, rcRef));
        }
        return nWidth;
    }
    // Files and folders end up here. The name would too, but both callers skip it, since its width
    // is whatever FitColumns leaves.
    default: {
        const CCountFormat count(LargestCount(pCurrent, nPart), true);
        return CValueCell(nullptr, 0, &count, nullptr).GetWidth(dc, rcRef);
    }
    }
}

// Measures every shown column but the name when nPos is -1, or else just the one at that header
// position. The new width replaces the remembered least and wanted widths, so a column can become
// narrower here, unlike in WidenColumnsToFit.
void CFolderList::AutoSizeColumns(const QFontMetrics& dc, CDirInfo* pCurrent, int nPos) {
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == nullptr) {
        return;
    }
    const RECT rcWnd = pHeader->GetWindowRect();
    const RECT rcRef{0, 0, rcWnd.Width(), rcWnd.Height()};
    int nColumn = 0;
    for (const ColumnRow& row : kColumns) {
        if (!Shows(row.nPart)) {
            continue;
        }
        // Counted before the tests that skip a column, since a skipped one still takes up a header
        // position.
        const int nThis = nColumn++;
        if (row.nPart == LP_NAME || (nPos != -1 && nPos != nThis)) {
            continue;
        }
        const int nWidth = FittedWidth(dc, pCurrent, row.nPart, rcRef);
        const size_t nRow = RowOf(row.nPart);
        m_nMinWidth[nRow] = nWidth;
        m_nWantedWidth[nRow] = nWidth;
        m_nFitWidth[nRow] = -1;
        pHeader->SetItemWidth(nThis, nWidth);
    }
    FitColumns();
}

// Makes room for larger figures without taking width away: a column that is already wide enough,
// for instance because the user dragged it, keeps its width. The least width still rises, so that
// a later fitting does not cut into the figures.
void CFolderList::WidenColumnsToFit(const QFontMetrics& dc, CDirInfo* pCurrent) {
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == nullptr || pCurrent == nullptr) {
        return;
    }
    const RECT rcWnd = pHeader->GetWindowRect();
    const RECT rcRef{0, 0, rcWnd.Width(), rcWnd.Height()};
    bool bWidened = false;
    int nColumn = 0;
    for (const ColumnRow& row : kColumns) {
        if (!Shows(row.nPart)) {
            continue;
        }
        const int nThis = nColumn++;
        // The name takes the rest of the window, and the colour box depends on the header's
        // height, not on the folder's figures.
        if (row.nPart == LP_NAME || row.nPart == LP_COLOR) {
            continue;
        }
        const int nWidth = FittedWidth(dc, pCurrent, row.nPart, rcRef);
        const size_t nRow = RowOf(row.nPart);
        m_nMinWidth[nRow] = std::max(m_nMinWidth[nRow], nWidth);
        if (pHeader->GetItemWidth(nThis) < nWidth) {
            m_nWantedWidth[nRow] = std::max(m_nWantedWidth[nRow], nWidth);
            m_nFitWidth[nRow] = -1;
            pHeader->SetItemWidth(nThis, nWidth);
            bWidened = true;
        }
    }
    if (bWidened) {
        FitColumns();
    }
}

// The column that absorbs the spare width: the name, or without it the rightmost column shown.
// With no column shown this is 0, which matches no table row and makes FitColumns return early.
unsigned CFolderList::RestPart() const {
    if ((m_nShownParts & LP_NAME) != 0) {
        return LP_NAME;
    }
    unsigned nLast = 0;
    for (const ColumnRow& row : kColumns) {
        if (Shows(row.nPart)) {
            nLast = row.nPart;
        }
    }
    return nLast;
}

// Shares the header's width among the columns. The rest column first has its least width set
// aside; the others get what they want if that fits in the remaining room, a proportional cut if
// it does not, and their least widths if even those fill the room.
void CFolderList::FitColumns() {
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == nullptr) {
        return;
    }
    const int nTotal = pHeader->GetWindowRect().Width();
    const unsigned nRestPart = RestPart();
    // The columns and the widths they want and need; a width that changed since the last
    // fitting was set from outside (a dragged divider, AutoSizeColumns) and is wanted now.
    struct Column {
        size_t nRow;
        int nPos;
        int nWant;
        int nMin;
        int nWidth;
    };
    std::vector<Column> columns;
    int nRestPos = -1;
    int nRestMin = 0;
    int nPos = 0;
    for (const ColumnRow& row : kColumns) {
        if (!Shows(row.nPart)) {
            continue;
        }
        const size_t nRow = RowOf(row.nPart);
        const int nThis = nPos++;
        const int nNow = pHeader->GetItemWidth(nThis);
        // Comparing with the last fitted width tells a drag from a squeeze. A column that wants
        // 120 but was fitted to 80 still reads 80, so the 120 is kept and returns when the window
        // grows; if it reads 95, the user moved it and 95 is wanted from now on.
        if (nNow != m_nFitWidth[nRow]) {
            m_nWantedWidth[nRow] = nNow;
        }
        if (row.nPart == nRestPart) {
            nRestPos = nThis;
            // The name is not measured by FittedWidth, so its least width is taken from the
            // header's font instead.
            nRestMin = row.nPart == LP_NAME
                           ? NAME_MIN_CHARS * QFontMetrics(pHeader->font()).averageCharWidth()
                           : m_nMinWidth[nRow];
            continue;
        }
        // A column dragged below its least width springs back to it, so its largest figure still
        // fits.
        const int nWant = std::max(m_nWantedWidth[nRow], m_nMinWidth[nRow]);
        columns.push_back({nRow, nThis, nWant, m_nMinWidth[nRow], nWant});
    }
    if (nRestPos < 0) {
        return;
    }
    const int nRoom = std::max(0, nTotal - nRestMin);
    int nWanted = 0;
    int nNeeded = 0;
    for (const Column& column : columns) {
        nWanted += column.nWant;
        nNeeded += column.nMin;
    }
    if (nWanted > nRoom) {
        // Not even the least widths leave room to spare, so the columns stop shrinking; if the sum
        // exceeds the window, the list scrolls sideways. Past this test nNeeded < nRoom < nWanted
        // holds, so the slack is above zero and larger than the excess.
        if (nNeeded >= nRoom) {
            for (Column& column : columns) {
                column.nWidth = column.nMin;
            }
        } else {
            // Each gives up its share of the excess in proportion to what it has above its
            // least width; the pixels the truncation leaves come off the rightmost ones.
            const int64_t nExcess = nWanted - nRoom;
            const int64_t nSlack = nWanted - nNeeded;
            int nCut = 0;
            for (Column& column : columns) {
                // With wants of 120, 100 and 90, least widths of 50 each and a room of 300, the
                // excess is 10 and the slack 160. The columns give 4, 3 and 2 pixels; the missing
                // one comes off the last, which leaves 116, 97 and 87.
                const int nGive = static_cast<int>((column.nWant - column.nMin) * nExcess / nSlack);
                column.nWidth = column.nWant - nGive;
                nCut += nGive;
            }
            for (auto it = columns.rbegin(); it != columns.rend() && nCut < nExcess; ++it) {
                const int nGive = std::min(it->nWidth - it->nMin, static_cast<int>(nExcess) - nCut);
                it->nWidth -= nGive;
                nCut += nGive;
            }
        }
    }
    int nSum = 0;
    for (const Column& column : columns) {
        pHeader->SetItemWidth(column.nPos, column.nWidth);
        // Remembered so that the next call can tell whether somebody else has changed the width
        // since.
        m_nFitWidth[column.nRow] = column.nWidth;
        nSum += column.nWidth;
    }
    // The rest column fills the window to its right edge but keeps its least width, even if that
    // pushes the sum past the window.
    const int nRest = std::max(nRestMin, nTotal - nSum);
    pHeader->SetItemWidth(nRestPos, nRest);
    m_nFitWidth[RowOf(nRestPart)] = nRest;
    nSum += nRest;
    if (CListBoxCtrl* pList = GetListCtrl()) {
        // Columns that fit the header stay within the rows as they are; wider ones scroll.
        pList->SetHorizontalExtent(nSum > nTotal ? nSum : 0);
        // A new extent can move the scroll position, so the header is set to the list's present
        // one.
        pHeader->SetScrollOffset(pList->horizontalScrollBar()->value());
    }
    RepaintHeader();
    RepaintList();
}

// Paints one row from left to right: each cell draws into what is left of the row, then its width
// moves the left edge on for the next. Returns 1 for a painted row and 0 for an empty one.
int CFolderList::DrawItem(QPainter& dc, CDirInfo* pCurrent, const RECT& rcItem, int nItemID,
                          unsigned /*nAction*/, unsigned nState) {
    // The whole item is painted whatever the action asks for.
    const bool bSelected = (nState & ODS_SELECTED) != 0;
    dc.fillRect(ToQRect(rcItem), ToQColor(GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));

    // An id without a child (the list briefly longer than the children) paints as empty;
    // while comparing, the rows after the children are the removed folders.
    CDirInfo* pRemoved = nullptr;
    CDirInfo* pChild = GetRowNode(pCurrent, nItemID, pRemoved);
    // Past this test exactly one of the two nodes is set and pCurrent is not null, which the cases
    // below rely on when they use pRemoved wherever pChild is null.
    if (pChild == nullptr && pRemoved == nullptr) {
        if ((nState & ODS_FOCUS) != 0) {
            CListBoxCtrl::DrawFocusRect(dc, rcItem);
        }
        return 0;
    }

    // The painter's pen is the text colour; text is always written transparently.
    const QPen oldPen = dc.pen();
    dc.setPen(ToQColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));

    const CHeaderCtrl* pHeader = GetHeaderCtrl();
    RECT rc = rcItem;
    int nPos = 0;
    for (const ColumnRow& row : kColumns) {
        if (!Shows(row.nPart)) {
            continue;
        }
        const int nThis = nPos++;
        int nWidth = 0;
        switch (row.nPart) {
        case LP_COLOR: {
            // A removed folder has no colour: it has no slice in the chart.
            CColorCell cell(pHeader, nThis, m_pPalette, nItemID);
            // The cell is built in either case, because its width has to move the next column on
            // even where no box is drawn.
            if (pRemoved == nullptr) {
                cell.Draw(dc, rc);
            }
            nWidth = cell.m_nWidth;
            break;
        }
        case LP_CHANGE: {
            const CSizeChangeFormat change = GetChangeFormat(pChild, pRemoved);
            CValueCell cell(pHeader, nThis, &change, nullptr);
            cell.Draw(dc, rc);
            nWidth = cell.m_nWidth;
            break;
        }
        case LP_SIZE:
        case LP_ALLOC: {
            const bool bAlloc = row.nPart == LP_ALLOC;
            // A removed folder shows zeros in the size, share and count columns; its former size
            // enters the Change column.
            const CSizeFormat size(pChild != nullptr ? pChild->GetTotalSize(bAlloc) : 0,
                                   m_nSizeUnit, true, true);
            const CPercentFormat percent(pChild != nullptr ? pChild->GetShare(bAlloc) : 0.0,
                                         m_bShowSize, true, 1);
            CValueCell cell(pHeader, nThis, m_bShowSize ? &size : nullptr,
                            m_bShowPercent ? &percent : nullptr);
            cell.Draw(dc, rc);
            nWidth = cell.m_nWidth;
            break;
        }
        case LP_FILES:
        case LP_FOLDERS: {
            uint32_t nCount = 0;
            if (pChild != nullptr) {
                nCount =
                    row.nPart == LP_FILES ? pChild->GetTotalFiles() : pChild->GetTotalFolders();
            }
            const CCountFormat count(nCount, true);
            CValueCell cell(pHeader, nThis, &count, nullptr);
            cell.Draw(dc, rc);
            nWidth = cell.m_nWidth;
            break;
        }
        default: {
            // A removed folder's full path is put together from the current folder's path and the
            // removed folder's name, not asked of the removed node itself.
            CNameCell cell(pHeader, nThis,
                           pChild != nullptr
                               ? GetShownName(pChild)
                               : DisplayPath(m_bFullPath ? JoinLogicalPath(pCurrent->GetPath(),
                                                                           pRemoved->GetName())
                                                         : pRemoved->GetName()));
            cell.Draw(dc, rc);
            nWidth = cell.m_nWidth;
            break;
        }
        }
        rc.left += nWidth;
    }

    dc.setPen(oldPen);
    if ((nState & ODS_FOCUS) != 0) {
        CListBoxCtrl::DrawFocusRect(dc, rcItem);
    }
    return 1;
}

// Maps a list row to its folder. With five children and two removed folders, rows 0 to 4 return
// the child, rows 5 and 6 return null and set pRemoved, and row 7 gives neither.
CDirInfo* CFolderList::GetRowNode(CDirInfo* pCurrent, int nRow, CDirInfo*& pRemoved) const {
    pRemoved = nullptr;
    if (nRow < 0 || pCurrent == nullptr) {
        return nullptr;
    }
    if (CDirInfo* pChild = pCurrent->GetChild(nRow)) {
        return pChild;
    }
    if (m_pComparison != nullptr) {
        const std::vector<CDirInfo*>& removed = m_pComparison->GetRemoved(pCurrent);
        // Should the children have grown since the lookup above, the difference can be negative;
        // as size_t it becomes huge and fails the range test.
        const auto nRemoved = static_cast<size_t>(nRow - pCurrent->GetChildCount());
        pRemoved = nRemoved < removed.size() ? removed[nRemoved] : nullptr;
    }
    return nullptr;
}

std::string CFolderList::GetChangeText(CDirInfo* pCurrent, int nRow) const {
    CDirInfo* pRemoved = nullptr;
    CDirInfo* pNode = GetRowNode(pCurrent, nRow, pRemoved);
    if (m_pComparison == nullptr || (pNode == nullptr && pRemoved == nullptr)) {
        return std::string();
    }
    return GetChangeFormat(pNode, pRemoved).GetText();
}

// Needs a comparison when pNode is set, and pRemoved when it is not. A new folder counts as grown
// from 0 and a removed one as shrunk to 0, each with its mark.
CSizeChangeFormat CFolderList::GetChangeFormat(CDirInfo* pNode, CDirInfo* pRemoved) const {
    const bool bAlloc = ChangeOfAlloc();
    CSizeChangeFormat change;
    if (pNode != nullptr) {
        CDirInfo* pBaseline = m_pComparison->GetBaseline(pNode);
        change = CSizeChangeFormat(pBaseline != nullptr ? pBaseline->GetTotalSize(bAlloc) : 0,
                                   pNode->GetTotalSize(bAlloc), m_nSizeUnit, true, true);
        if (pBaseline == nullptr) {
            change.m_strMark = NewMark();
        }
    } else {
        change = CSizeChangeFormat(pRemoved->GetTotalSize(bAlloc), 0, m_nSizeUnit, true, true);
        change.m_strMark = RemovedMark();
    }
    return change;
}

void CFolderList::DrawHeaderItem(QPainter& dc, const RECT& rcItem, int nItemID,
                                 unsigned /*nAction*/, unsigned nState) {
    // A pressed header item has its content drawn one pixel further right and down.
    const int d = (nState & ODS_SELECTED) != 0 ? 1 : 0;
    int x = rcItem.left + GetSystemMetrics(SM_CXEDGE) + d;
    const int nHeight = rcItem.Height();
    const int nFlag = GetColumnFlag(nItemID);
    const ColumnRow* pRow = nullptr;
    for (const ColumnRow& row : kColumns) {
        if (static_cast<int>(row.nPart) == nFlag) {
            pRow = &row;
        }
    }
    // A position without a shown column has the flag -1, which equals no part in the table.
    if (pRow == nullptr) {
        return;
    }
    dc.save();
    dc.setClipRect(ToQRect(rcItem), Qt::IntersectClip);

    if (pRow->nImage >= 0) {
        dc.drawImage(
            QPoint(x, rcItem.top + (nHeight - HEADER_IMAGE_SIZE) / 2 + d), m_imageList,
            QRect(pRow->nImage * HEADER_IMAGE_SIZE, 0, HEADER_IMAGE_SIZE, HEADER_IMAGE_SIZE));
        x += 16;
    }
    if (pRow->nTitle >= 0) {
        const QString strTitle = QString::fromUtf8(GetResourceString(pRow->nTitle));
        const SIZE size = GetTextExtentPoint(dc.fontMetrics(), strTitle);
        const int y = rcItem.top + (nHeight - size.cy) / 2 + d;
        // A title that does not fit whole is left out.
        if (x + size.cx < rcItem.right) {
            ExtTextOutClipped(dc, x, y, TA_LEFT, rcItem, strTitle);
            // The mark follows half a text height after the title. When the title is left out, x
            // stays put and the mark takes the title's place.
            x += size.cx + size.cy / 2;
        }
    }
    // The order by change takes precedence over m_nSortOrder. The natural order gives 0 here,
    // which matches no column, so no mark is drawn.
    const unsigned nSorted = m_bSortByChange ? LP_CHANGE : SortedPart(m_nSortOrder);
    if (nSorted == pRow->nPart) {
        // The mark is a square of two fifths of the height, centred: a header 20 pixels high gives
        // an 8 pixel mark that starts 6 pixels down.
        const int s = (2 * nHeight) / 5;
        DrawSortMark(dc, x, rcItem.top + (nHeight - s) / 2 + d, s,
                     m_bSortByChange || IsDescending(m_nSortOrder));
    }
    dc.restore();
}

// Draws a triangle in the box of side s at (x, y), with highlight and shadow edges that make it
// look raised or sunk. With s = 8 and bDown set, its corners are (x, y), (x + 8, y) and the tip (x
// + 4, y + 8); otherwise the tip is at the top. The pen is put back at the end.
void CFolderList::DrawSortMark(QPainter& dc, int x, int y, int s, bool bDown) {
    const QPen oldPen = dc.pen();
    const QColor light = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    const QColor shadow = ToQColor(GetSysColor(COLOR_BTNSHADOW));
    if (bDown) {
        dc.setPen(light);
        DrawLineTo(dc, x + s, y, x + s / 2, y + s);
        dc.setPen(shadow);
        DrawLineTo(dc, x + s / 2, y + s, x, y);
        DrawLineTo(dc, x, y, x + s, y);
    } else {
        dc.setPen(light);
        DrawLineTo(dc, x + s / 2, y, x + s, y + s);
        DrawLineTo(dc, x + s, y + s, x, y + s);
        dc.setPen(shadow);
        DrawLineTo(dc, x, y + s, x + s / 2, y);
    }
    dc.setPen(oldPen);
}

// The inverse of GetColumnPosition for shown columns: header position to part, or -1 when there is
// no such column.
int CFolderList::GetColumnFlag(int nPos) const {
    int nColumn = 0;
    for (const ColumnRow& row : kColumns) {
        if (Shows(row.nPart)) {
            if (nColumn == nPos) {
                return static_cast<int>(row.nPart);
            }
            ++nColumn;
        }
    }
    return -1;
}

QString CFolderList::GetShownName(CDirInfo* pNode) const {
    return DisplayPath(GetItemText(pNode, m_bFullPath));
}

// Gives the name as a tip only when its cell is too narrow for it, and an empty string otherwise.
// Removed folders get no tip, since only children are looked up.
QString CFolderList::GetItemTip(CDirInfo* pCurrent, int nItemID) const {
    const CHeaderCtrl* pHeader = GetHeaderCtrl();
    const CListBoxCtrl* pList = GetListCtrl();
    CDirInfo* pChild =
        (nItemID >= 0 && pCurrent != nullptr) ? pCurrent->GetChild(nItemID) : nullptr;
    if (pHeader == nullptr || pList == nullptr || pChild == nullptr ||
        (m_nShownParts & LP_NAME) == 0) {
        return QString();
    }
    // The name's cell as DrawItem places it.
    RECT rc = pList->GetItemRect(nItemID);
    const int nPos = GetColumnPosition(LP_NAME);
    for (int i = 0; i < nPos; ++i) {
        rc.left += pHeader->GetItemWidth(i);
    }
    const CNameCell cell(pHeader, nPos, GetShownName(pChild));
    return cell.Fits(QFontMetrics(pList->font()), rc) ? QString() : cell.m_strText;
}

int CFolderList::GetTrackX(int nItem, int nWidth) const {
    // From the list's outer left edge, which the header shares, as the header shows the item.
    const CHeaderCtrl* pHeader = GetHeaderCtrl();
    return (pHeader != nullptr ? pHeader->GetItemRect(nItem).left : 0) + nWidth;
}

// Inverts the line at x, so a second call with the same x wipes it out. Calls must therefore come
// in pairs.
void CFolderList::DrawTrackLine(int x) const {
    CListBoxCtrl* pList = GetListCtrl();
    if (pList == nullptr) {
        return;
    }
    // The control's outline moved right by x and one pixel larger up, right and down: clipped
    // to the client area only its left edge shows, a dotted line x pixels from the list's
    // outer left edge (which the header shares).
    RECT rc = pList->GetWindowRectInClient();
    rc.left += x;
    rc.top -= 1;
    rc.right += 1;
    rc.bottom += 1;
    pList->InvertFocusRect(rc);
}

// Starts a drag of a divider: BeginTrack, then Track for each move, then EndTrack. m_nTrackX holds
// the place of the line now on the screen, which the next call needs to remove it.
void CFolderList::BeginTrack(int nItem, int nWidth) {
    m_nTrackX = GetTrackX(nItem, nWidth);
    DrawTrackLine(m_nTrackX);
}

void CFolderList::Track(int nItem, int nWidth) {
    // The old line has to go before m_nTrackX changes: a move from 120 to 125 inverts at 120
    // first, then at 125. In the other order the line at 120 would stay behind.
    DrawTrackLine(m_nTrackX);
    m_nTrackX = GetTrackX(nItem, nWidth);
    DrawTrackLine(m_nTrackX);
}

void CFolderList::EndTrack() {
    DrawTrackLine(m_nTrackX);
    m_nTrackX = 0;
}

// Built anew from the present settings at each call. The comparison is not passed on, so the
// export knows nothing of the removed folders.
CExportText CFolderList::GetExportText() const {
    return CExportText(m_nShownParts, m_bShowSize, m_bShowPercent, m_bFullPath);
}

std::string CFolderList::GetHeadText(CDirInfo* pCurrent, int nLine) const {
    return GetExportText().GetHeadText(pCurrent, nLine);
}

std::string CFolderList::GetRowText(CDirInfo* pCurrent, int nIndex) const {
    return GetExportText().GetRowText(pCurrent, nIndex);
}

// Gives the stored path or name unconverted; GetShownName turns it into display text. A null node
// gives an empty string.
std::string CFolderList::GetItemText(CDirInfo* pNode, bool bFullPath) {
    if (pNode == nullptr) {
        return std::string();
    }
    // A POSIX root path is complete as it is ("/", "/home"), so nothing is appended to it.
    return bFullPath ? pNode->GetPath() : pNode->GetName();
}
