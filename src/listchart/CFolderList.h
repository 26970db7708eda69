#pragma once

#include "engine/SortOrder.h"
#include "listchart/CExportSettings.h"
#include "listchart/CExportText.h"
#include "listchart/ListParts.h"
#include "listchart/SizeUnit.h"
#include "platform/Win32Types.h"

#include <QImage>
#include <QString>
#include <array>
#include <string>

class CDirInfo;
class CHeaderCtrl;
class CItemPalette;
class CListBoxCtrl;
class CScanComparison;
class CSizeChangeFormat;
class QFontMetrics;
class QPainter;
class QWidget;

// The folder list of the main dialog: the column model and the display options of the
// owner-drawn list box that shows the children of the current folder (item i is child i)
// and of its header. It paints list and header items when the dialog's draw-item handler
// hands them over, sizes the columns, draws the line that follows a dragged header divider,
// and builds the lines of the text export.
//
// The controls are found by id among the dialog's descendants (a CHeaderCtrl and a
// CListBoxCtrl whose GetDlgCtrlID is the id); the object owns only its header images. All
// calls come from the user-interface thread; the nodes' figures are read through their
// locked accessors, so items can be painted while a calculation adds to them.
class CFolderList {
public:
    static constexpr unsigned DEFAULT_HEADER_ID = 1008;
    static constexpr unsigned DEFAULT_LIST_ID = 1007;
    // The rows of the column table, one per part.
    static constexpr size_t PART_COUNT = 7;

    // pPalette null means the global palette.
    CFolderList(QWidget* pDialog, unsigned nHeaderID = DEFAULT_HEADER_ID,
                unsigned nListID = DEFAULT_LIST_ID, const CItemPalette* pPalette = nullptr);
    CFolderList(const CFolderList&) = delete;
    CFolderList& operator=(const CFolderList&) = delete;
    ~CFolderList();

    // One header item for each shown part, in table order (once, at start-up).
    void InsertColumns();
    // Inserts (width 0, owner-drawn) or deletes the part's header item and sets or clears its
    // bit. Returns bShow when the part already was in that state, otherwise !bShow.
    bool ShowColumn(CHeaderCtrl* pHeader, unsigned nPart, bool bShow);
    // Shows exactly the parts of nParts (LP_COLOR | LP_NAME when none of the six bits is set)
    // and repaints header and list.
    void SetShownParts(unsigned nParts);

    // Each stores a changed value and repaints the list (the sort order: the header).
    void SetShowSize(bool bShowSize);
    void SetShowPercent(bool bShowPercent);
    void SetSizeUnit(SizeUnit nSizeUnit);
    void SetFullPath(bool bFullPath);
    void SetSortOrder(SortOrder nSortOrder);

    // The comparison whose changes the Change column shows (borrowed; null:
    // none, and no such column). While it is set the list's rows after the
    // current folder's children are the baseline's removed folders
    // (GetRemovedRows), drawn with zero figures.
    void SetComparison(const CScanComparison* pComparison);
    const CScanComparison* GetComparison() const { return m_pComparison; }
    // The Change column's sort mark, over that of the sort order.
    void SetSortByChange(bool bByChange);
    // Whether the Change column shows the change of the allocated size: when
    // the file size is not shown but the allocated size is.
    bool ChangeOfAlloc() const;
    // The removed folders of pCurrent's baseline that follow its children as
    // rows (none without a comparison).
    int GetRemovedRows(CDirInfo* pCurrent) const;
    // The Change column's text of row nRow of pCurrent; empty without a
    // comparison or such a row.
    std::string GetChangeText(CDirInfo* pCurrent, int nRow) const;

    unsigned GetShownParts() const { return m_nShownParts; }
    bool GetShowSize() const { return m_bShowSize; }
    bool GetShowPercent() const { return m_bShowPercent; }
    SizeUnit GetSizeUnit() const { return m_nSizeUnit; }
    bool GetFullPath() const { return m_bFullPath; }
    SortOrder GetSortOrder() const { return m_nSortOrder; }

    // The fewest average characters of the header's font the name column is given.
    static constexpr int NAME_MIN_CHARS = 16;

    // Sets the shown columns except the name to the width of their widest possible content
    // in the font of dc (nPos: only that header position; -1: all), which is also the least
    // they are given, then FitColumns. pCurrent may be null.
    void AutoSizeColumns(const QFontMetrics& dc, CDirInfo* pCurrent, int nPos = -1);
    // Widens each value column that is narrower than AutoSizeColumns would
    // make it for pCurrent, so that no figure of its rows is shown cut (the
    // largest of them is pCurrent's own); wider columns stay as they are.
    void WidenColumnsToFit(const QFontMetrics& dc, CDirInfo* pCurrent);
    // Fits the columns into the header's width. The name column (without it, the last one)
    // takes what is left and keeps at least NAME_MIN_CHARS average characters; the other
    // columns keep the widths last given to them (by AutoSizeColumns or a dragged divider)
    // and, where that leaves the name too little, share the room down to their fitted
    // widths. What does not fit even then scrolls sideways: the list's horizontal extent is
    // the columns' sum, and the header follows the list's scrolling. A column squeezed
    // takes its width back when the header grows again.
    void FitColumns();

    // Paints list item nItemID (child nItemID of pCurrent, which may be null); 1 when a row
    // was painted, 0 when only the background and focus were.
    int DrawItem(QPainter& dc, CDirInfo* pCurrent, const RECT& rcItem, int nItemID,
                 unsigned nAction, unsigned nState);
    // Paints the interior of header item nItemID: image, title when it fits whole, sort mark.
    void DrawHeaderItem(QPainter& dc, const RECT& rcItem, int nItemID, unsigned nAction,
                        unsigned nState);

    // The part bit of the column at a header position, or -1.
    int GetColumnFlag(int nPos) const;

    // The tip of list item nItemID (child nItemID of pCurrent, which may be null): its whole
    // name when the row shows it shortened, otherwise nothing.
    QString GetItemTip(CDirInfo* pCurrent, int nItemID) const;

    // The dotted line through the list at the right edge a dragged divider would give
    // column nItem (header notification data: item and new width).
    void BeginTrack(int nItem, int nWidth);
    void Track(int nItem, int nWidth);
    void EndTrack();

    // The text export of the list as it is set now.
    CExportText GetExportText() const;
    // Lines of the text export (CExportText): nLine 0 the starting-folder line, 1 the
    // heading line; each line with a field ends with "\r\n".
    std::string GetHeadText(CDirInfo* pCurrent, int nLine) const;
    // The export line of child nIndex of pCurrent.
    std::string GetRowText(CDirInfo* pCurrent, int nIndex) const;
    // The name of a node: its path with bFullPath, otherwise its name ("." for the folder's
    // own files).
    static std::string GetItemText(CDirInfo* pNode, bool bFullPath);

    CHeaderCtrl* GetHeaderCtrl() const;
    CListBoxCtrl* GetListCtrl() const;

private:
    // The sort mark of side s in the box at (x, y): down for the descending orders.
    static void DrawSortMark(QPainter& dc, int x, int y, int s, bool bDown);
    // Header position of a part: the shown parts in the rows before it.
    int GetColumnPosition(unsigned nPart) const;
    int GetTrackX(int nItem, int nWidth) const;
    // The width AutoSizeColumns gives the column of nPart (not the name).
    int FittedWidth(const QFontMetrics& dc, CDirInfo* pCurrent, unsigned nPart,
                    const RECT& rcRef) const;
    void DrawTrackLine(int x) const;
    // The name as the list shows it (DisplayPath of GetItemText).
    QString GetShownName(CDirInfo* pNode) const;
    // The part that takes what is left of the header: the name, or the last shown part.
    unsigned RestPart() const;
    // Whether the column of nPart is shown: a bit of the shown parts, or the
    // Change column while comparing.
    bool Shows(unsigned nPart) const;
    // The row's node of pCurrent: a child, or while comparing a removed
    // folder of the baseline (pRemoved), or neither.
    CDirInfo* GetRowNode(CDirInfo* pCurrent, int nRow, CDirInfo*& pRemoved) const;
    // The Change figure of pNode (null: of the removed folder pRemoved).
    CSizeChangeFormat GetChangeFormat(CDirInfo* pNode, CDirInfo* pRemoved) const;
    void RepaintHeader() const;
    void RepaintList() const;

    QWidget* m_pDialog;
    unsigned m_nHeaderID;
    unsigned m_nListID;
    const CItemPalette* m_pPalette;
    QImage m_imageList;
    unsigned m_nShownParts = kDefaultSettings.m_nShownParts;
    bool m_bShowSize = kDefaultSettings.m_bShowSize;
    bool m_bShowPercent = kDefaultSettings.m_bShowPercent;
    SizeUnit m_nSizeUnit = kDefaultSettings.m_nSizeUnit;
    bool m_bFullPath = kDefaultSettings.m_bFullPath;
    SortOrder m_nSortOrder = SORT_NATURAL;
    const CScanComparison* m_pComparison = nullptr;
    bool m_bSortByChange = false;
    int m_nTrackX = 0;
    // Per row of the column table: the least width (the fitted one, 0 until fitted), the
    // width wanted (fitted or dragged), and the width FitColumns gave it last (-1: none).
    std::array<int, PART_COUNT> m_nMinWidth{};
    std::array<int, PART_COUNT> m_nWantedWidth{};
    std::array<int, PART_COUNT> m_nFitWidth{-1, -1, -1, -1, -1, -1, -1};
};
