#pragma once

#include "platform/Win32Types.h"
#include "platform/ui/OwnerDraw.h"

#include <QAbstractScrollArea>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QHelpEvent;

constexpr int LB_ERR = -1;

// Notification codes.
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;

// Results of the type-ahead handler besides an item index.
constexpr int LB_CHARTOITEM_DEFAULT = -1; // the list's own handling (nothing: it has no strings)
constexpr int LB_CHARTOITEM_HANDLED = -2; // the owner handled the character; the list does nothing

// An owner-drawn list box with one fixed item height, single selection, a vertical scroll
// bar and, once a horizontal extent wider than its client area is set, a horizontal one.
// It is virtual: it keeps only the item count, the selection, the caret and the top
// index, never strings or per-item data, so filling it and painting it cost only what the
// visible rows cost. Item i is whatever the owner says it is.
//
// Owner protocol (all on the user-interface thread):
// - IOwnerDraw::OnMeasureItem is called once, the first time the item height is needed
//   (again after SetOwner); itemHeight arrives filled with the font's height.
// - IOwnerDraw::OnDrawItem is called from the paint for each visible row only, with the
//   QPainter in hDC clipped to rcItem (client coordinates), the list's font and the window
//   text colour as pen; state ODS_SELECTED and/or ODS_FOCUS (the caret row while the list has
//   the keyboard focus). An empty list with the focus gets one call with itemID -1 and
//   ODS_FOCUS over the first row's rectangle.
// - The type-ahead handler (WM_CHARTOITEM) gets each printable character typed, as UTF-8,
//   and the caret index; it returns an index to select, LB_CHARTOITEM_DEFAULT or
//   LB_CHARTOITEM_HANDLED.
// - The tool-tip handler gets the item under the resting mouse and returns its tip, plain
//   text, or an empty text for none.
// - The notification handler gets LBN_SELCHANGE when the user moved the selection (mouse or
//   keyboard) and LBN_DBLCLK after a double click on an item; calls such as SetCurSel notify
//   nothing.
class CListBoxCtrl : public QAbstractScrollArea {
public:
    using CharToItemHandler = std::function<int(const std::string& strChar, int nCaretIndex)>;
    using NotifyHandler = std::function<void(int nCode)>;
    using ToolTipHandler = std::function<QString(int nItem)>;

    CListBoxCtrl(int nID, IOwnerDraw* pOwner, QWidget* pParent = nullptr);

    int GetDlgCtrlID() const { return m_nID; }
    void SetOwner(IOwnerDraw* pOwner);
    void SetCharToItemHandler(CharToItemHandler handler);
    void SetNotifyHandler(NotifyHandler handler);
    void SetToolTipHandler(ToolTipHandler handler);

    // Items: the count only.
    int GetCount() const { return m_nCount; }
    // Appends one item; returns its index.
    int AddItem();
    // Sets the count and clears the selection (LB_SETCOUNT).
    void SetCount(int nCount);
    void ResetContent();

    // Selection: -1 clears it (and returns LB_ERR); an index out of range returns LB_ERR and
    // changes nothing; otherwise the item becomes selected, the caret and scrolled into view.
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int nIndex);
    int GetCaretIndex() const { return m_nCaret; }
    int SetCaretIndex(int nIndex);

    int GetTopIndex() const;
    void SetTopIndex(int nIndex);
    int GetItemHeight() const;
    void SetItemHeight(int nHeight);
    // Rows wholly inside the client area, at least 1.
    int GetPageSize() const;

    // The width the rows are drawn in (LB_SETHORIZONTALEXTENT): wider than the client area,
    // the rows scroll sideways; 0 (as at the start) keeps them to the client area.
    void SetHorizontalExtent(int nExtent);
    int GetHorizontalExtent() const { return m_nHorizontalExtent; }

    // Item rectangle in client coordinates (it may lie outside the client area): from the
    // rows' left edge, moved left as far as they are scrolled sideways, to the client area's
    // right edge.
    RECT GetItemRect(int nIndex) const;
    // The item under a client point, or -1 below the last item.
    int ItemFromPoint(const QPoint& ptClient) const;

    // With redraw off the list does not paint; turning it on repaints it.
    void SetRedraw(bool bRedraw);

    // The client area (the rows' area) and the whole control in client coordinates.
    RECT GetClientRect() const;
    RECT GetWindowRectInClient() const;

    // Inverts a dotted frame over the rows, clipped to the client area, as a drawing on a
    // client-area device context with DrawFocusRect would: the same rectangle given again
    // removes it. The frames stay on top of the rows until removed.
    void InvertFocusRect(const RECT& rc);

    // The dotted frame of a focused item: every other pixel along the rectangle's inner edge
    // inverted, so that drawing it twice restores the pixels.
    static void DrawFocusRect(QPainter& dc, const RECT& rc);

protected:
    // Events, and those of the viewport, run guarded: the owner's
    // handlers run inside them.
    bool event(QEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void DrawOneItem(QPainter& dc, int nIndex, const RECT& rcItem, unsigned nAction,
                     unsigned nState);
    void UpdateScrollBar();
    void ShowToolTip(QHelpEvent& event);
    void UpdateItem(int nIndex);
    void EnsureVisible(int nIndex);
    // Moves caret and selection to nIndex (clamped) as the user did; notifies a change.
    void SelectByUser(int nIndex);
    void HandleChar(const std::string& strChar);
    void Notify(int nCode);

    int m_nID;
    IOwnerDraw* m_pOwner;
    CharToItemHandler m_charToItem;
    NotifyHandler m_notify;
    ToolTipHandler m_toolTip;
    int m_nCount = 0;
    int m_nHorizontalExtent = 0;
    int m_nCurSel = -1;
    int m_nCaret = 0;
    mutable int m_nItemHeight = 0; // 0 until measured
    bool m_bMouseDown = false;
    std::vector<RECT> m_focusRects;
};
