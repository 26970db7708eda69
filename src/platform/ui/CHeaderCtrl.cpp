/*
 * Lays items out left to right by adding up their widths, paints them as buttons and turns mouse
 * events into notifications. HitTest decides whether a press starts a divider drag, kept in
 * m_nTrackItem, or holds a button down, kept in m_nPressed; -1 means neither. Moves update that
 * state and repaint, and the release clears it before the handler is told. During a drag the new
 * width lives in m_nTrackWidth, and the item itself changes only at the release.
 */
#include "platform/ui/CHeaderCtrl.h"

#include "platform/ui/GuardedHandler.h"

#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

// The owner is kept as a plain pointer and called while painting, so it has to outlive the header
// or be replaced through SetOwner; null is allowed.
CHeaderCtrl::CHeaderCtrl(int nID, IOwnerDraw* pOwner, QWidget* pParent)
    : QWidget(pParent), m_nID(nID), m_pOwner(pOwner) {
    // Moves must arrive with no button down too, so that the cursor can change over a divider.
    setMouseTracking(true);
    // Qt no longer erases the background first, so paintEvent has to fill the space after the last
    // item as well.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CHeaderCtrl::SetOwner(IOwnerDraw* pOwner) {
    m_pOwner = pOwner;
    update();
}

void CHeaderCtrl::SetNotifyHandler(NotifyHandler handler) {
    m_notify = std::move(handler);
}

// With no handler the answer is 0, which lets a divider drag go ahead.
intptr_t CHeaderCtrl::Notify(int nCode, int nItem, int nWidth) {
    if (!m_notify) {
        return 0;
    }
    NMHEADER nm;
    nm.iItem = nItem;
    nm.cxy = nWidth;
    return m_notify(nCode, nm);
}

int CHeaderCtrl::InsertItem(int nPos, int nWidth, unsigned nFormat, const QString& strText,
                            int nImage) {
    // With three items, -1 becomes 0 and 10 becomes 3, which appends.
    nPos = std::clamp(nPos, 0, GetItemCount());
    m_items.insert(m_items.begin() + nPos, Item{std::max(0, nWidth), nFormat, strText, nImage});
    // Positions may have shifted, so the held button is forgotten; its release then sends no
    // click.
    m_nPressed = -1;
    update();
    return nPos;
}

bool CHeaderCtrl::DeleteItem(int nPos) {
    if (nPos < 0 || nPos >= GetItemCount()) {
        return false;
    }
    m_items.erase(m_items.begin() + nPos);
    m_nPressed = -1;
    update();
    return true;
}

int CHeaderCtrl::GetItemWidth(int nPos) const {
    return (nPos >= 0 && nPos < GetItemCount()) ? m_items[nPos].nWidth : 0;
}

bool CHeaderCtrl::SetItemWidth(int nPos, int nWidth) {
    if (nPos < 0 || nPos >= GetItemCount()) {
        return false;
    }
    // A negative width becomes 0. Such an item is not painted, but its divider can still be
    // grabbed.
    m_items[nPos].nWidth = std::max(0, nWidth);
    update();
    return true;
}

RECT CHeaderCtrl::GetItemRect(int nPos) const {
    if (nPos < 0 || nPos >= GetItemCount()) {
        return RECT{};
    }
    // With widths 50, 30 and 40 and a scroll offset of 10, item 2 runs from 70 to 110.
    int x = -m_nScrollOffset;
    for (int i = 0; i < nPos; ++i) {
        x += m_items[i].nWidth;
    }
    return RECT{x, 0, x + m_items[nPos].nWidth, height()};
}

void CHeaderCtrl::SetScrollOffset(int nOffset) {
    if (nOffset != m_nScrollOffset) {
        m_nScrollOffset = nOffset;
        update();
    }
}

void CHeaderCtrl::SetImageList(const QImage& images, int nImageWidth) {
    m_images = images;
    m_nImageWidth = nImageWidth;
    update();
}

RECT CHeaderCtrl::GetWindowRect() const {
    return FromQRect(geometry());
}

// One pass finds both the item containing x and the nearest divider, and the divider wins. With
// widths 50 and 30, x = 52 lies in item 1 but returns 0 with bOnDivider set, because the divider
// belongs to the item on its left.
int CHeaderCtrl::HitTest(const QPoint& pt, bool& bOnDivider) const {
    bOnDivider = false;
    const int x = pt.x();
    int nDivider = -1;
    // The comparison is strict, so a divider answers up to three pixels away on either side.
    int nBestDistance = DIVIDER_GRIP;
    int nItem = -1;
    int nRight = -m_nScrollOffset;
    for (int i = 0; i < GetItemCount(); ++i) {
        const int nLeft = nRight;
        nRight += m_items[i].nWidth;
        if (x >= nLeft && x < nRight) {
            nItem = i;
        }
        // Right of a divider shared by zero-width items the last one is taken, so that a
        // hidden column can be pulled open; left of it the first.
        const int nDistance = std::abs(x - nRight);
        // With widths 50, 0 and 30, two dividers share x = 50. At 49 the first keeps the tie and
        // item 0 is returned; at 51 the tie goes to item 1, the hidden one.
        if (nDistance < nBestDistance ||
            (nDistance == nBestDistance && nDivider >= 0 && x >= nRight)) {
            nBestDistance = nDistance;
            nDivider = i;
        }
    }
    if (nDivider >= 0) {
        bOnDivider = true;
        return nDivider;
    }
    return nItem;
}

void CHeaderCtrl::DrawButton(QPainter& dc, const RECT& rc, bool bPressed, bool bRightEdge) const {
    const int cx = rc.Width();
    const int cy = rc.Height();
    FillSolid(dc, rc.left, rc.top, cx, cy, GetSysColor(COLOR_BTNFACE));
    if (cx <= 0 || cy <= 0) {
        return;
    }
    if (bPressed) {
        // A pressed button is flat with a one-pixel shadow frame.
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        FillSolid(dc, rc.left, rc.top, cx, 1, shadow);
        FillSolid(dc, rc.left, rc.bottom - 1, cx, 1, shadow);
        FillSolid(dc, rc.left, rc.top, 1, cy, shadow);
        FillSolid(dc, rc.right - 1, rc.top, 1, cy, shadow);
        return;
    }
    // Raised: highlight outside 3D light at the top and left, shadow inside dark shadow at
    // the bottom and right.
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF light3d = GetSysColor(COLOR_3DLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    FillSolid(dc, rc.left, rc.top, cx, 1, light);
    FillSolid(dc, rc.left, rc.top, 1, cy, light);
    FillSolid(dc, rc.left + 1, rc.top + 1, cx - 2, 1, light3d);
    FillSolid(dc, rc.left + 1, rc.top + 1, 1, cy - 2, light3d);
    FillSolid(dc, rc.left + 1, rc.bottom - 2, cx - 2, 1, shadow);
    // Drawn after the light lines, so the dark row takes the bottom left corner.
    FillSolid(dc, rc.left, rc.bottom - 1, cx, 1, dark);
    // Without a right edge the button looks as if it continued past the end of the header.
    if (bRightEdge) {
        FillSolid(dc, rc.right - 2, rc.top + 1, 1, cy - 2, shadow);
        FillSolid(dc, rc.right - 1, rc.top, 1, cy, dark);
    }
}

void CHeaderCtrl::DrawItemInterior(QPainter& dc, int nPos, const RECT& rc, bool bPressed) {
    const Item& item = m_items[nPos];
    // Paired with the restore at the end, so pen, font and clip changes made by an owner do not
    // reach the next item.
    dc.save();
    dc.setClipRect(ToQRect(rc));
    dc.setFont(font());
    dc.setPen(ToQColor(GetSysColor(COLOR_BTNTEXT)));
    dc.setBrush(Qt::NoBrush);
    // Owner drawing takes precedence over image and text; with no owner set, just the empty button
    // shows.
    if ((item.nFormat & HDF_OWNERDRAW) != 0) {
        if (m_pOwner != nullptr) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_HEADER;
            dis.CtlID = m_nID;
            dis.itemID = nPos;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = bPressed ? ODS_SELECTED : 0;
            dis.hwndItem = this;
            dis.hDC = &dc;
            dis.rcItem = rc;
            m_pOwner->OnDrawItem(m_nID, dis);
        }
    } else {
        // Pressed content moves one pixel right and down.
        const int d = bPressed ? 1 : 0;
        int x = rc.left + GetSystemMetrics(SM_CXEDGE) * 3 + d;
        if ((item.nFormat & HDF_IMAGE) != 0 && item.nImage >= 0 && m_nImageWidth > 0) {
            const int cy = m_images.height();
            // The image is centred vertically and cut from the strip: image 2 at a width of 16
            // starts at source column 32.
            dc.drawImage(QPoint(x, rc.top + (rc.Height() - cy) / 2 + d), m_images,
                         QRect(item.nImage * m_nImageWidth, 0, m_nImageWidth, cy));
            x += m_nImageWidth + GetSystemMetrics(SM_CXEDGE) * 3;
        }
        if (!item.strText.isEmpty()) {
            int nFlags = Qt::AlignVCenter | Qt::TextSingleLine;
            // HDF_RIGHT wins over HDF_CENTER, and left is what remains when neither bit is set.
            // HDF_STRING is not consulted: a non-empty text is enough.
            nFlags |= (item.nFormat & HDF_RIGHT) != 0    ? Qt::AlignRight
                      : (item.nFormat & HDF_CENTER) != 0 ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
            // The width is measured from x, which already holds the pressed shift, so the right
            // margin stays put and right-aligned text moves only down.
            dc.drawText(
                QRect(x, rc.top + d, rc.right - x - GetSystemMetrics(SM_CXEDGE) * 3, rc.Height()),
                nFlags, item.strText);
        }
    }
    dc.restore();
}

void CHeaderCtrl::paintEvent(QPaintEvent* /*pEvent*/) {
    QPainter dc(this);
    int x = -m_nScrollOffset;
    for (int i = 0; i < GetItemCount(); ++i) {
        const RECT rc{x, 0, x + m_items[i].nWidth, height()};
        x = rc.right;
        if (rc.Width() <= 0) {
            continue;
        }
        // A held button looks raised again while the mouse is off it, showing that a release there
        // does not click.
        const bool bPressed = i == m_nPressed && m_bPressedInside;
        DrawButton(dc, rc, bPressed, true);
        DrawItemInterior(dc, i, rc, bPressed);
    }
    if (x < width()) {
        // The space right of the last item is one open-ended button.
        DrawButton(dc, RECT{x, 0, width(), height()}, false, false);
    }
    if (m_nTrackItem >= 0) {
        // The layout still uses the old width, so the line marks where the right edge would go:
        // left 50 and a tracked width of 80 put it at 130. It is painted last, and XOR with white
        // inverts the pixels below it.
        const int nLineX = GetItemRect(m_nTrackItem).left + m_nTrackWidth;
        dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        dc.fillRect(nLineX, 0, 1, height(), Qt::white);
    }
}

// Counting from the grab point keeps the divider from jumping when it was caught a few pixels off.
// A width of 60 grabbed at 108 is 50 once the mouse is at 98, and it stops at 0.
int CHeaderCtrl::TrackWidth(const QPoint& pt) const {
    return std::max(0, m_nTrackStartWidth + pt.x() - m_nTrackStartX);
}

void CHeaderCtrl::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        return;
    }
    const QPoint pt = pEvent->position().toPoint();
    bool bOnDivider = false;
    const int nItem = HitTest(pt, bOnDivider);
    if (nItem < 0) {
        return;
    }
    if (bOnDivider) {
        // The handler is asked before any drag state is set, so a refusal leaves nothing to undo.
        if (Notify(HDN_BEGINTRACK, nItem, m_items[nItem].nWidth) != 0) {
            return;
        }
        m_nTrackItem = nItem;
        m_nTrackStartX = pt.x();
        m_nTrackStartWidth = m_items[nItem].nWidth;
        m_nTrackWidth = m_nTrackStartWidth;
    } else {
        m_nPressed = nItem;
        m_bPressedInside = true;
    }
    update();
}

void CHeaderCtrl::mouseMoveEvent(QMouseEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    if (m_nTrackItem >= 0) {
        m_nTrackWidth = TrackWidth(pt);
        Notify(HDN_TRACK, m_nTrackItem, m_nTrackWidth);
        update();
        return;
    }
    if (m_nPressed >= 0) {
        // Qt keeps sending moves here while the button is down, even from outside the widget, and
        // a scrolled item can reach past the widget's edge, so both rectangles are tested.
        const bool bInside = rect().contains(pt) && ToQRect(GetItemRect(m_nPressed)).contains(pt);
        if (bInside != m_bPressedInside) {
            m_bPressedInside = bInside;
            update();
        }
        return;
    }
    bool bOnDivider = false;
    HitTest(pt, bOnDivider);
    setCursor(bOnDivider ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void CHeaderCtrl::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        return;
    }
    if (m_nTrackItem >= 0) {
        const int nItem = m_nTrackItem;
        const int nWidth = TrackWidth(pEvent->position().toPoint());
        // Cleared before the notification, so a handler that causes a repaint gets no tracking
        // line.
        m_nTrackItem = -1;
        Notify(HDN_ENDTRACK, nItem, nWidth);
        // Stored after the handler returns, so GetItemWidth still gives the old width inside
        // HDN_ENDTRACK, and a width the handler sets for this position is overwritten.
        SetItemWidth(nItem, nWidth);
        return;
    }
    if (m_nPressed >= 0) {
        const int nItem = m_nPressed;
        // Saved first, because the state is reset before the handler runs.
        const bool bClick = m_bPressedInside;
        m_nPressed = -1;
        m_bPressedInside = false;
        update();
        if (bClick) {
            Notify(HDN_ITEMCLICK, nItem, 0);
        }
    }
}

// Qt delivers a full press and release before this event, so an accepted drag has already sent
// HDN_BEGINTRACK and HDN_ENDTRACK when the divider's double click is reported.
void CHeaderCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        return;
    }
    bool bOnDivider = false;
    const int nItem = HitTest(pEvent->position().toPoint(), bOnDivider);
    if (nItem >= 0 && bOnDivider) {
        Notify(HDN_DIVIDERDBLCLICK, nItem, 0);
    }
}

bool CHeaderCtrl::event(QEvent* pEvent) {
    // Stays true if the guarded call ends before the assignment, so Qt then takes the event as
    // handled.
    bool bResult = true;
    RunGuarded([&] { bResult = QWidget::event(pEvent); });
    return bResult;
}
