/*
 * Lays out a dialog's controls again when its size changes and keeps track of its placement.
 * OnInitDialog takes the window's size as m_sizeMin, which serves both as the reference for
 * Reposition and as the minimum tracking size. RestorePlacement sets m_rcCentered; until then
 * OnSize and OnMove record no placement, and afterwards they store it relative to that rectangle.
 * m_bNoLayout suspends the layout and the minimum size while the code itself changes the window.
 * An event filter on the client widget and its descendants serves the tooltip and the size grip.
 */
#include "dialogs/CResizableDlg.h"

#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace {

// A 45-degree line from (x, y) up and to the right, n pixels long, without
// its end point (as LineTo draws it).
void DrawDiagonal(QPainter& painter, int x, int y, int n) {
    // From (10, 20) with n = 2 this paints (10, 20) and (11, 19).
    for (int t = 0; t < n; ++t) {
        painter.drawPoint(x + t, y - t);
    }
}

} // namespace

CResizableDlg::CResizableDlg(int nIDTemplate, QWidget* pParent) : CDialog(nIDTemplate, pParent) {}

CResizableDlg::~CResizableDlg() {
    if (QWidget* pClient = GetClientWidget()) {
        // The filter is taken off first, so that a widget that still gets events during
        // destruction does not call into an object whose members are going away.
        pClient->removeEventFilter(this);
        for (QWidget* pChild : pClient->findChildren<QWidget*>()) {
            pChild->removeEventFilter(this);
        }
    }
    DeleteLayoutItems();
}

void CResizableDlg::DeleteLayoutItems() {
    // Runs from both OnDestroy and the destructor; RemoveAll leaves the array empty, so the second
    // run deletes nothing twice.
    const int nCount = m_layout.GetSize();
    for (int i = 0; i < nCount; ++i) {
        delete GetLayoutItem(i);
    }
    m_layout.RemoveAll();
}

bool CResizableDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const RECT rcWindow = GetWindowRect();
    // This is the whole window with its frame, because OnSize also passes window sizes, not client
    // sizes, to Reposition.
    m_sizeMin = SIZE{rcWindow.Width(), rcWindow.Height()};
    m_toolTip.Create(this);
    m_toolTip.Activate(m_bShowTips);
    if (QWidget* pClient = GetClientWidget()) {
        WatchEvents(pClient);
    }
    UpdateMinMaxInfo();
    return true;
}

void CResizableDlg::WatchEvents(QWidget* pWidget) {
    pWidget->installEventFilter(this);
    // findChildren searches all levels by default. Installing the same filter again on a widget
    // does not make it run twice, so overlapping calls do no harm.
    for (QWidget* pChild : pWidget->findChildren<QWidget*>()) {
        pChild->installEventFilter(this);
    }
}

bool CResizableDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Widgets added later are picked up here. The child may still be under construction at this
    // point, so it is only asked whether it is a widget and given the filter.
    if (pEvent->type() == QEvent::ChildAdded) {
        QObject* pChild = static_cast<QChildEvent*>(pEvent)->child();
        if (pChild->isWidgetType()) {
            WatchEvents(static_cast<QWidget*>(pChild));
        }
    }
    if (PreTranslateMessage(pWatched, pEvent)) {
        return true;
    }
    // Only the client widget's own events count for the grip, because a mouse position is relative
    // to the widget that receives the event.
    if (pWatched == GetClientWidget() && HandleSizeGrip(*pEvent)) {
        return true;
    }
    return CDialog::eventFilter(pWatched, pEvent);
}

bool CResizableDlg::IsOnSizeGrip(const QPoint& ptClient) const {
    const CDialogTemplate* pTemplate = GetTemplate();
    if (IsZoomed() || IsIconic() || pTemplate == nullptr || !(pTemplate->dwStyle & WS_THICKFRAME)) {
        return false;
    }
    // The square the grip's diagonals are painted in.
    const RECT rcClient = GetClientRect();
    constexpr int kGripSize = 12;
    // With rcClient.right = 300, x from 288 to 299 is on the grip.
    return ptClient.x() >= rcClient.right - kGripSize && ptClient.x() < rcClient.right &&
           ptClient.y() >= rcClient.bottom - kGripSize && ptClient.y() < rcClient.bottom;
}

bool CResizableDlg::HandleSizeGrip(const QEvent& event) {
    QWidget* pClient = GetClientWidget();
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        if (mouse.button() != Qt::LeftButton || !IsOnSizeGrip(mouse.position().toPoint())) {
            return false;
        }
        // The grip sizes the window from its lower right corner.
        if (QWindow* pHandle = windowHandle()) {
            pHandle->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        }
        // The press is consumed even when there is no window handle to start the resize with.
        return true;
    }
    case QEvent::MouseMove: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        if (IsOnSizeGrip(mouse.position().toPoint())) {
            pClient->setCursor(Qt::SizeFDiagCursor);
        } else {
            pClient->unsetCursor();
        }
        // A move is never consumed, so the usual handling still follows the cursor change.
        return false;
    }
    default:
        return false;
    }
}

bool CResizableDlg::PreTranslateMessage(QObject* pReceiver, QEvent* pEvent) {
    return m_toolTip.RelayEvent(pReceiver, pEvent);
}

CTipLayoutItem* CResizableDlg::AddLayoutItem(int nID, uint16_t wFlags, uint32_t nTipID) {
    // The dialog owns the item, and the returned pointer is good only until DeleteLayoutItems
    // runs. The item gets the address of m_toolTip, so it must not be used after that member is
    // gone.
    auto* pItem = new CTipLayoutItem(this, nID, wFlags, nTipID, &m_toolTip);
    m_layout.Add(pItem);
    return pItem;
}

bool CResizableDlg::ShowLayoutControl(int nID, int nCmdShow) {
    const int nCount = m_layout.GetSize();
    for (int i = 0; i < nCount; ++i) {
        CTipLayoutItem* pItem = GetLayoutItem(i);
        // The first item registered with this ID is the one used; an ID without an item gives
        // false.
        if (pItem->m_nID == nID) {
            return pItem->Show(nCmdShow);
        }
    }
    return false;
}

void CResizableDlg::ClampRectInto(RECT& rc, const RECT& rcBounds) {
    // The right edge is checked after the left and the bottom after the top, so a rectangle too
    // big for the bounds ends flush right and bottom. With bounds 0..100, -10..110 first becomes
    // 0..120 and then -20..100.
    if (rc.left < rcBounds.left) {
        const int32_t d = rcBounds.left - rc.left;
        rc.left += d;
        rc.right += d;
    }
    if (rc.right > rcBounds.right) {
        const int32_t d = rc.right - rcBounds.right;
        rc.left -= d;
        rc.right -= d;
    }
    if (rc.top < rcBounds.top) {
        const int32_t d = rcBounds.top - rc.top;
        rc.top += d;
        rc.bottom += d;
    }
    if (rc.bottom > rcBounds.bottom) {
        const int32_t d = rc.bottom - rcBounds.bottom;
        rc.top -= d;
        rc.bottom -= d;
    }
}

POINT CResizableDlg::ClampPosition(int x, int y, int cx, int cy, const RECT& rcBounds) {
    RECT rc{x, y, x + cx, y + cy};
    ClampRectInto(rc, rcBounds);
    return POINT{rc.left, rc.top};
}

void CResizableDlg::RestorePlacement() {
    const int32_t cxScreen = GetSystemMetrics(SM_CXSCREEN);
    const int32_t cyScreen = GetSystemMetrics(SM_CYSCREEN);
    // The window is expected at its size without growth here: this size becomes the base that
    // m_sizeGrow is added to below.
    const RECT rcWindow = GetWindowRect();
    const int32_t w = rcWindow.Width();
    const int32_t h = rcWindow.Height();
    m_rcCentered.left = (cxScreen - w) / 2;
    m_rcCentered.top = (cyScreen - h) / 2;
    m_rcCentered.right = m_rcCentered.left + w;
    m_rcCentered.bottom = m_rcCentered.top + h;

    // The state is read before the window is moved: m_rcCentered is set by now, so an OnSize
    // caused by the move may overwrite m_nShowState.
    const int nCmdShow = m_nShowState == 1   ? SW_SHOWMAXIMIZED
                         : m_nShowState == 2 ? SW_MINIMIZE
                                             : SW_SHOW;
    // The window may overhang the left and top edges by half the centred
    // position, the right and bottom edges by half its size.
    const RECT rcBounds{-(m_rcCentered.left / 2), -(m_rcCentered.top / 2), cxScreen + w / 2,
                        cyScreen + h / 2};
    // On a screen 1920 wide with w = 400 the centred left is 760. The bounds are then -380 and
    // 2120, so the left edge may lie from -380 to 1720.
    const POINT pt = ClampPosition(m_rcCentered.left + m_ptOffset.x,
                                   m_rcCentered.top + m_ptOffset.y, w, h, rcBounds);
    m_ptOffset = POINT{pt.x - m_rcCentered.left, pt.y - m_rcCentered.top};
    // The growth is added after clamping, so it extends the window to the right and down without
    // shifting its upper left corner.
    MoveWindow(RECT{pt.x, pt.y, pt.x + w + m_sizeGrow.cx, pt.y + h + m_sizeGrow.cy}, true);
    ShowWindow(nCmdShow);
}

void CResizableDlg::SetMinTrackSize(SIZE size) {
    // This also changes the reference size of the layout, so the items' base rectangles have to
    // fit a window of this size.
    m_sizeMin = size;
    RECT rcWindow = GetWindowRect();
    bool bGrow = false;
    if (rcWindow.Width() < size.cx) {
        rcWindow.right = rcWindow.left + size.cx;
        bGrow = true;
    }
    if (rcWindow.Height() < size.cy) {
        rcWindow.bottom = rcWindow.top + size.cy;
        bGrow = true;
    }
    if (bGrow) {
        // The controls stay where they are: at the new reference size their offsets would be zero
        // anyway.
        MoveWindowNoLayout(rcWindow, true);
    } else {
        UpdateMinMaxInfo();
    }
}

void CResizableDlg::MoveWindowNoLayout(const RECT& rcScreen, bool bRepaint) {
    // The limits are refreshed after each change of the flag, because OnGetMinMaxInfo sets the
    // minimum only while the flag is clear. The move itself is thus not held to m_sizeMin.
    m_bNoLayout = true;
    UpdateMinMaxInfo();
    MoveWindow(rcScreen, bRepaint);
    m_bNoLayout = false;
    UpdateMinMaxInfo();
}

void CResizableDlg::SetOwnFrameKeepLayout(bool bOwn) {
    if (bOwn == HasOwnFrame()) {
        return;
    }
    const RECT rcWindowBefore = GetWindowRect();
    const RECT rcClientBefore = GetClientRect();
    // Changing the frame may send size and move messages that overwrite these three, so they are
    // kept here and put back afterwards.
    const int nShowState = m_nShowState;
    const POINT ptOffset = m_ptOffset;
    const SIZE sizeGrow = m_sizeGrow;
    m_bNoLayout = true;
    UpdateMinMaxInfo();
    SetOwnFrame(bOwn);
    m_bNoLayout = false;
    const RECT rcWindowAfter = GetWindowRect();
    const RECT rcClientAfter = GetClientRect();
    // The difference is the change in frame thickness. A window of 410 around a client of 400 that
    // becomes 402 around 400 gives dx = 2 - 10 = -8, and a minimum width of 410 becomes 402, which
    // leaves the same room for the controls.
    const int32_t dx = (rcWindowAfter.Width() - rcClientAfter.Width()) -
                       (rcWindowBefore.Width() - rcClientBefore.Width());
    const int32_t dy = (rcWindowAfter.Height() - rcClientAfter.Height()) -
                       (rcWindowBefore.Height() - rcClientBefore.Height());
    if (m_sizeMin.cx > 0 && m_sizeMin.cy > 0) {
        m_sizeMin.cx += dx;
        m_sizeMin.cy += dy;
    }
    // The centred rectangle changes by the same amount, so that m_sizeGrow still measures growth
    // from the right base. An empty one stays empty, as the sign that no placement has been
    // restored.
    if (m_rcCentered.right != m_rcCentered.left && m_rcCentered.bottom != m_rcCentered.top) {
        m_rcCentered.right += dx;
        m_rcCentered.bottom += dy;
    }
    m_nShowState = nShowState;
    m_ptOffset = ptOffset;
    m_sizeGrow = sizeGrow;
    UpdateMinMaxInfo();
    if (IsWindow() && !IsIconic()) {
        // Runs the layout that was held back, against the adjusted reference. The zero sizes keep
        // OnSize from recalculating m_sizeGrow.
        OnSize(IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED, 0, 0);
    }
}

void CResizableDlg::OnSize(unsigned nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // A minimised window has no useful size, so the controls and the recorded placement stay as
    // they are.
    if (nType == SIZE_MINIMIZED) {
        return;
    }
    const RECT rcWindow = GetWindowRect();
    if (!m_bNoLayout) {
        const int nCount = m_layout.GetSize();
        for (int i = 0; i < nCount; ++i) {
            GetLayoutItem(i)->Reposition(m_sizeMin.cx, m_sizeMin.cy, rcWindow.Width(),
                                         rcWindow.Height());
        }
    }
    if (QWidget* pClient = GetClientWidget()) {
        pClient->update();
    }
    // An empty m_rcCentered means RestorePlacement has not run, so there is nothing to measure
    // against.
    if (m_rcCentered.right == m_rcCentered.left || m_rcCentered.bottom == m_rcCentered.top) {
        return;
    }
    // m_sizeGrow is left alone here, so it still describes the window's size before it was
    // maximised.
    if (nType == SIZE_MAXIMIZED) {
        m_nShowState = 1;
        return;
    }
    m_nShowState = 0;
    if (cx > 0) {
        // A window 500 wide against a centred width of 400 records 100, which RestorePlacement
        // adds again.
        m_sizeGrow.cx = rcWindow.Width() - m_rcCentered.Width();
    }
    if (cy > 0) {
        m_sizeGrow.cy = rcWindow.Height() - m_rcCentered.Height();
    }
}

void CResizableDlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    // The position of a maximised or minimised window is not recorded, so the offset of the normal
    // window survives.
    if (m_rcCentered.right == m_rcCentered.left || m_rcCentered.bottom == m_rcCentered.top ||
        IsZoomed() || IsIconic()) {
        return;
    }
    const RECT rcWindow = GetWindowRect();
    m_ptOffset = POINT{rcWindow.left - m_rcCentered.left, rcWindow.top - m_rcCentered.top};
}

void CResizableDlg::OnGetMinMaxInfo(MINMAXINFO* pInfo) {
    CDialog::OnGetMinMaxInfo(pInfo);
    // Zero sizes mean that no minimum has been set yet, and the base class's limits then stand.
    if (!m_bNoLayout && m_sizeMin.cx > 0 && m_sizeMin.cy > 0) {
        pInfo->ptMinTrackSize = POINT{m_sizeMin.cx, m_sizeMin.cy};
    }
}

void CResizableDlg::OnPaint(QPainter& painter) {
    CDialog::OnPaint(painter);
    const CDialogTemplate* pTemplate = GetTemplate();
    if (IsZoomed() || IsIconic() || pTemplate == nullptr || !(pTemplate->dwStyle & WS_THICKFRAME)) {
        return;
    }
    const RECT rcClient = GetClientRect();
    const int32_t r = rcClient.right;
    const int32_t b = rcClient.bottom;
    const QPen penShadow(ToQColor(GetSysColor(COLOR_BTNSHADOW)), 1);
    const QPen penHighlight(ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)), 1);
    // Each pass draws two shadow lines and one highlight line to their left. A line's length
    // equals its distance from the right edge: the highlights start at r - 4, r - 7 and r - 10
    // with 4, 7 and 10 points, so each ends at x = r - 1.
    for (int k = 0; k < 3; ++k) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(penShadow);
        DrawDiagonal(painter, r - 2 - 3 * k, b, 2 + 3 * k);
        DrawDiagonal(painter, r - 3 - 3 * k, b, 3 + 3 * k);
        painter.setPen(penHighlight);
        DrawDiagonal(painter, r - 4 - 3 * k, b, 4 + 3 * k);
        painter.restore();
    }
}

void CResizableDlg::OnDestroy() {
    CDialog::OnDestroy();
    // The items go before the tooltip window because they hold a pointer to m_toolTip.
    DeleteLayoutItems();
    m_toolTip.DestroyWindow();
}
