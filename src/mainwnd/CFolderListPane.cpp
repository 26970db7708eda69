/*
 * Creates the folder list, its header and the pie chart, and connects their notifications to the
 * window. Drawing requests come back through DrawItem and are passed on to the folder list object
 * or the chart functions. RefreshFolderList reads the current folder and sets the row count and
 * selection; the list holds no texts, as each row is drawn from the tree by its index. Header
 * clicks become sort commands sent through the window, so they take the same path as the menu
 * items.
 */
#include "mainwnd/CFolderListPane.h"

#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "listchart/CFolderList.h"
#include "listchart/ListParts.h"
#include "listchart/PieChart.h"
#include "mainwnd/CTormavenDlg.h"
#include "mainwnd/MenuCommands.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/COwnerDrawButton.h"
#include "res/ResourceIds.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The sort commands of the header's columns: descending, then ascending.
struct ColumnSort {
    unsigned nPart;
    SortOrder nDescending;
    SortOrder nAscending;
};

// LP_CHANGE has no entry because OnHeaderItemClick deals with it before searching here. A column
// missing from the table ignores clicks.
constexpr ColumnSort kColumnSorts[] = {
    {LP_SIZE, SORT_SIZE_DESC, SORT_SIZE_ASC},    {LP_ALLOC, SORT_ALLOC_DESC, SORT_ALLOC_ASC},
    {LP_FILES, SORT_FILES_DESC, SORT_FILES_ASC}, {LP_FOLDERS, SORT_FOLDERS_DESC, SORT_FOLDERS_ASC},
    {LP_NAME, SORT_NAME_DESC, SORT_NAME_ASC},
};

} // namespace

CFolderListPane::CFolderListPane(CTormavenDlg& dlg) : m_dlg(dlg) {}

QWidget* CFolderListPane::CreateControl(int nId, QWidget* pParent) {
    switch (nId) {
    case IDC_FOLDER_LIST: {
        auto* pList = new CListBoxCtrl(IDC_FOLDER_LIST, &m_dlg, pParent);
        pList->setFont(pParent->font());
        // The handlers keep a pointer to this pane, so it must live as long as the controls can
        // still call them.
        pList->SetNotifyHandler([this](int nCode) {
            if (nCode == LBN_DBLCLK) {
                m_dlg.MoveDown();
            }
        });
        pList->SetCharToItemHandler([this](const std::string& strChar, int nCaret) {
            return OnCharToItem(strChar, nCaret);
        });
        pList->SetToolTipHandler(
            [this](int nItem) { return m_dlg.m_pFolderList->GetItemTip(m_dlg.Current(), nItem); });
        return pList;
    }
    case IDC_FOLDER_HEADER: {
        auto* pHeader = new CHeaderCtrl(IDC_FOLDER_HEADER, &m_dlg, pParent);
        pHeader->setFont(pParent->font());
        pHeader->SetNotifyHandler(
            [this](int nCode, const NMHEADER& nm) { return OnHeaderNotify(nCode, nm); });
        return pHeader;
    }
    case IDC_PIE_CHART:
        return new COwnerDrawButton(IDC_PIE_CHART, &m_dlg, pParent);
    default:
        return nullptr;
    }
}

void CFolderListPane::DrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) {
    switch (nIDCtl) {
    case IDC_FOLDER_LIST:
        m_dlg.m_pFolderList->DrawItem(*dis.hDC, m_dlg.Current(), dis.rcItem, dis.itemID,
                                      dis.itemAction, dis.itemState);
        break;
    case IDC_FOLDER_HEADER:
        m_dlg.m_pFolderList->DrawHeaderItem(*dis.hDC, dis.rcItem, dis.itemID, dis.itemAction,
                                            dis.itemState);
        break;
    case IDC_PIE_CHART: {
        RECT rc = dis.rcItem;
        DrawChartFrame(*dis.hDC, rc);
        // The calculation may be null here, as the chart can be painted before the first one
        // starts.
        DrawPieChart(*dis.hDC, rc, m_dlg.m_pCalc.get(), m_dlg.m_nPieChart);
        break;
    }
    default:
        break;
    }
}

// The order matters: totals and shares are brought up to date first, then the columns are widened
// for the new figures, and only then are the rows set and drawn.
void CFolderListPane::RefreshFolderList(const std::string* pPathToSelect) {
    if (m_dlg.m_pCalc == nullptr) {
        return;
    }
    // The folders the walk is inside show what was listed below them so far.
    m_dlg.m_pCalc->PublishRunningTotals();
    m_dlg.m_pCalc->UpdateRootShares();
    // The figures grow while a calculation runs: a column fitted for smaller
    // ones would cut the digits on their left.
    m_dlg.m_pFolderList->WidenColumnsToFit(QFontMetrics(m_dlg.GetClientWidget()->font()),
                                           m_dlg.Current());
    m_dlg.FillStatusPanel(false);
    CDirInfo* pCurrent = m_dlg.Current();
    CListBoxCtrl* pList = m_dlg.List();
    // Read before SetCount, while the list still has its old rows and selection.
    const int nRow =
        pPathToSelect != nullptr ? pCurrent->FindChildByPath(*pPathToSelect) : pList->GetCurSel();
    int nCount = 0;
    // Children are counted by asking for each index until null comes back; removed rows follow
    // them. With 12 children and 3 removed rows the list gets 15.
    while (pCurrent->GetChild(nCount) != nullptr) {
        ++nCount;
    }
    nCount += m_dlg.m_pFolderList->GetRemovedRows(pCurrent);
    // Painting is held back so that the new count is not shown with the old selection.
    pList->SetRedraw(false);
    pList->SetCount(nCount);
    // A path that is no longer found, or a list without a selection, gives a negative row and
    // falls back to row 0.
    pList->SetCurSel(nRow < 0 ? 0 : nRow);
    pList->SetRedraw(true);
    if (QWidget* pChart = m_dlg.GetDlgItem(IDC_PIE_CHART)) {
        pChart->repaint();
    }
}

// Searches below the caret first and then from the top, so repeated typing cycles through the
// matches: with the caret on row 4 the search starts at row 5, then at row 0, and can end on row 4
// again. Without a match the key counts as handled and the caret stays.
int CFolderListPane::OnCharToItem(const std::string& strChar, int nCaretIndex) {
    if (m_dlg.m_pCalc == nullptr) {
        return LB_CHARTOITEM_DEFAULT;
    }
    CDirInfo* pCurrent = m_dlg.Current();
    int nFound = pCurrent->FindChildByPrefix(strChar, nCaretIndex + 1);
    if (nFound < 0) {
        nFound = pCurrent->FindChildByPrefix(strChar, 0);
    }
    return nFound >= 0 ? nFound : LB_CHARTOITEM_HANDLED;
}

intptr_t CFolderListPane::OnHeaderNotify(int nCode, const NMHEADER& nm) {
    switch (nCode) {
    case HDN_ITEMCLICK:
        OnHeaderItemClick(nm.iItem);
        break;
    case HDN_BEGINTRACK:
        m_dlg.m_pFolderList->BeginTrack(nm.iItem, nm.cxy);
        break;
    case HDN_TRACK:
        m_dlg.m_pFolderList->Track(nm.iItem, nm.cxy);
        break;
    case HDN_ENDTRACK:
        m_dlg.m_pFolderList->EndTrack();
        // Posted rather than called, so that the fitting runs after the header has finished this
        // notification.
        m_dlg.PostMessage(WM_FITCOLUMNS);
        break;
    case HDN_DIVIDERDBLCLICK:
        m_dlg.FitListColumns();
        m_dlg.RefreshFolderList();
        break;
    default:
        break;
    }
    return 0;
}

void CFolderListPane::OnHeaderItemClick(int nItem) {
    const int nPart = m_dlg.m_pFolderList->GetColumnFlag(nItem);
    if (nPart == LP_CHANGE) {
        m_dlg.OnCommand(ID_SORT_CHANGE);
        return;
    }
    for (const ColumnSort& column : kColumnSorts) {
        if (static_cast<int>(column.nPart) != nPart) {
            continue;
        }
        // Descending orders are taken to be the odd SortOrder values, so a new order must keep to
        // that. The direction flips whichever column was sorted before: from size descending, a
        // click on the name column gives name ascending.
        const bool bDescending = m_dlg.m_nSortOrder % 2 == 1;
        const SortOrder nOrder = bDescending ? column.nAscending : column.nDescending;
        for (const SortCommand& command : kSortCommands) {
            if (command.nOrder == nOrder) {
                m_dlg.OnCommand(command.nCommand);
            }
        }
        return;
    }
}
