/*
 * Runs a list whose rows exist only as a count. The vertical scroll bar's value is the top row's
 * index, and row rectangles, hit tests and painting all derive from it and from the cached item
 * height. Mouse, keys and type-ahead end in SelectByUser, which reports a changed selection;
 * SetCurSel and SetCaretIndex change the same state without a report. Whatever alters the count,
 * the height, the extent or the viewport's size must go through UpdateScrollBar, or the scroll
 * ranges go stale. Owner callbacks run inside event and viewportEvent, which guard them.
 */
#include "platform/ui/CListBoxCtrl.h"

#include "platform/ui/GuardedHandler.h"

#include "platform/ui/DisplayText.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

// The owner is kept as a plain pointer and called during paints, so it must outlive the list or be
// replaced through SetOwner. With a null owner the rows stay blank and take the font's height.
CListBoxCtrl::CListBoxCtrl(int nID, IOwnerDraw* pOwner, QWidget* pParent)
    : QAbstractScrollArea(pParent), m_nID(nID), m_pOwner(pOwner) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Every row is painted in full by the owner; the background below the rows is ours.
    viewport()->setAutoFillBackground(false);
    // The item height is not measured here: the owner may not have its font yet.
}

void CListBoxCtrl::SetOwner(IOwnerDraw* pOwner) {
    m_pOwner = pOwner;
    // Zero forces a new measurement. UpdateScrollBar needs the height at once, so the new owner
    // must be ready for OnMeasureItem when this is called.
    m_nItemHeight = 0;
    UpdateScrollBar();
    viewport()->update();
}

void CListBoxCtrl::SetCharToItemHandler(CharToItemHandler handler) {
    m_charToItem = std::move(handler);
}

void CListBoxCtrl::SetNotifyHandler(NotifyHandler handler) {
    m_notify = std::move(handler);
}

void CListBoxCtrl::SetToolTipHandler(ToolTipHandler handler) {
    m_toolTip = std::move(handler);
}

void CListBoxCtrl::SetHorizontalExtent(int nExtent) {
    m_nHorizontalExtent = std::max(0, nExtent);
    UpdateScrollBar();
    viewport()->update();
}

void CListBoxCtrl::Notify(int nCode) {
    if (m_notify) {
        m_notify(nCode);
    }
}

int CListBoxCtrl::AddItem() {
    const int nIndex = m_nCount++;
    UpdateScrollBar();
    UpdateItem(nIndex);
    return nIndex;
}

void CListBoxCtrl::SetCount(int nCount) {
    m_nCount = std::max(0, nCount);
    m_nCurSel = -1;
    // The caret survives where it can: at row 7 with a new count of 5 it moves to 4, and with a
    // count of 0 it rests at 0.
    m_nCaret = std::min(m_nCaret, std::max(0, m_nCount - 1));
    UpdateScrollBar();
    viewport()->update();
}

void CListBoxCtrl::ResetContent() {
    m_nCount = 0;
    m_nCurSel = -1;
    m_nCaret = 0;
    UpdateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

int CListBoxCtrl::SetCurSel(int nIndex) {
    if (nIndex == -1) {
        UpdateItem(m_nCurSel);
        m_nCurSel = -1;
        return LB_ERR;
    }
    if (nIndex < 0 || nIndex >= m_nCount) {
        return LB_ERR;
    }
    // The old rows are invalidated while the members still name them. The new row follows after
    // EnsureVisible, because scrolling changes its rectangle.
    UpdateItem(m_nCurSel);
    UpdateItem(m_nCaret);
    m_nCurSel = nIndex;
    m_nCaret = nIndex;
    EnsureVisible(nIndex);
    UpdateItem(nIndex);
    return nIndex;
}

// Moves the caret alone and leaves the selection; success is 0 here, not the index as in
// SetCurSel.
int CListBoxCtrl::SetCaretIndex(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nCount) {
        return LB_ERR;
    }
    UpdateItem(m_nCaret);
    m_nCaret = nIndex;
    EnsureVisible(nIndex);
    UpdateItem(nIndex);
    return 0;
}

int CListBoxCtrl::GetTopIndex() const {
    return verticalScrollBar()->value();
}

void CListBoxCtrl::SetTopIndex(int nIndex) {
    // The scroll bar clamps the value to the range set by UpdateScrollBar, so the index needs no
    // check here.
    verticalScrollBar()->setValue(nIndex);
}

int CListBoxCtrl::GetItemHeight() const {
    if (m_nItemHeight <= 0) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_LISTBOX;
        mis.CtlID = m_nID;
        mis.itemID = 0;
        mis.itemWidth = static_cast<unsigned>(std::max(0, viewport()->width()));
        mis.itemHeight = static_cast<unsigned>(fontMetrics().height());
        if (m_pOwner != nullptr) {
            m_pOwner->OnMeasureItem(m_nID, mis);
        }
        // At least 1, because page size, hit testing and painting divide by this height.
        m_nItemHeight = std::max(1, static_cast<int>(mis.itemHeight));
    }
    return m_nItemHeight;
}

void CListBoxCtrl::SetItemHeight(int nHeight) {
    // A height set here also keeps the owner from being measured, until SetOwner resets it.
    m_nItemHeight = std::max(1, nHeight);
    UpdateScrollBar();
    viewport()->update();
}

int CListBoxCtrl::GetPageSize() const {
    // A partly visible last row does not count: a viewport 100 high with rows of 16 gives 6.
    return std::max(1, viewport()->height() / GetItemHeight());
}

RECT CListBoxCtrl::GetItemRect(int nIndex) const {
    const int nHeight = GetItemHeight();
    // With row 3 on top and a height of 16, row 5 spans 32 to 48; rows above the top get negative
    // coordinates.
    const int nTop = (nIndex - GetTopIndex()) * nHeight;
    return RECT{-horizontalScrollBar()->value(), nTop, viewport()->width(), nTop + nHeight};
}

int CListBoxCtrl::ItemFromPoint(const QPoint& ptClient) const {
    // Negative y must be refused before the division, which truncates towards zero: -5 / 16 is 0
    // and would hit the top row.
    if (m_nCount == 0 || ptClient.y() < 0) {
        return -1;
    }
    const int nIndex = GetTopIndex() + ptClient.y() / GetItemHeight();
    return nIndex < m_nCount ? nIndex : -1;
}

void CListBoxCtrl::SetRedraw(bool bRedraw) {
    // Turning updates back on repaints the whole list.
    viewport()->setUpdatesEnabled(bRedraw);
}

RECT CListBoxCtrl::GetClientRect() const {
    return RECT{0, 0, viewport()->width(), viewport()->height()};
}

RECT CListBoxCtrl::GetWindowRectInClient() const {
    // The viewport's offset inside the control, negated, is the control's corner in client
    // coordinates: an offset of (1, 1) in a control of 200 by 100 gives -1, -1, 199, 99.
    const QPoint ptOrigin = viewport()->mapTo(this, QPoint(0, 0));
    return RECT{-ptOrigin.x(), -ptOrigin.y(), width() - ptOrigin.x(), height() - ptOrigin.y()};
}

// The frame is remembered rather than drawn at once, since the next paint would wipe it out.
// Frames keep their client coordinates when the rows scroll, and only a second call with an equal
// rectangle removes one.
void CListBoxCtrl::InvertFocusRect(const RECT& rc) {
    auto it = std::find(m_focusRects.begin(), m_focusRects.end(), rc);
    if (it != m_focusRects.end()) {
        m_focusRects.erase(it);
    } else {
        m_focusRects.push_back(rc);
    }
    viewport()->update();
}

void CListBoxCtrl::DrawFocusRect(QPainter& dc, const RECT& rc) {
    if (rc.IsRectEmpty()) {
        return;
    }
    // The dots sit on the pixels whose coordinates add up to an even number, so adjacent
    // frames keep one pattern.
    QPolygon dots;
    auto addDot = [&dots](int x, int y) {
        if (((x + y) & 1) == 0) {
            dots << QPoint(x, y);
        }
    };
    for (int x = rc.left; x < rc.right; ++x) {
        addDot(x, rc.top);
        // In a rectangle one pixel high both edges are the same row; adding its dots twice would
        // make the XOR cancel itself.
        if (rc.bottom - 1 > rc.top) {
            addDot(x, rc.bottom - 1);
        }
    }
    // The corners already belong to the horizontal edges, so the vertical ones leave them out.
    for (int y = rc.top + 1; y < rc.bottom - 1; ++y) {
        addDot(rc.left, y);
        if (rc.right - 1 > rc.left) {
            addDot(rc.right - 1, y);
        }
    }
    dc.save();
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setPen(QPen(Qt::white, 0));
    dc.drawPoints(dots);
    dc.restore();
}

void CListBoxCtrl::paintEvent(QPaintEvent* pEvent) {
    QPainter dc(viewport());
    const QRect rcDirty = pEvent->rect();
    // The viewport does not fill its own background, so this clears what the rows leave uncovered.
    dc.fillRect(rcDirty, ToQColor(GetSysColor(COLOR_WINDOW)));

    const int nHeight = GetItemHeight();
    const int nTop = GetTopIndex();
    if (m_nCount > 0) {
        // Only the rows that meet the dirty rectangle are drawn.
        const int nFirst = nTop + std::max(0, rcDirty.top()) / nHeight;
        // QRect's bottom is the last pixel inside, so its row is included: with top row 3, height
        // 16 and a dirty range of 20 to 50, rows 4 to 6 are drawn.
        const int nLast = std::min(m_nCount - 1, nTop + std::max(0, rcDirty.bottom()) / nHeight);
        for (int i = nFirst; i <= nLast; ++i) {
            unsigned nState = 0;
            if (i == m_nCurSel) {
                nState |= ODS_SELECTED;
            }
            if (i == m_nCaret && hasFocus()) {
                nState |= ODS_FOCUS;
            }
            DrawOneItem(dc, i, GetItemRect(i), ODA_DRAWENTIRE, nState);
        }
    } else if (hasFocus()) {
        DrawOneItem(dc, -1, RECT{0, 0, viewport()->width(), nHeight}, ODA_FOCUS, ODS_FOCUS);
    }

    // Frames come last because they invert the finished rows. Qt clips painting to the region
    // being updated, so pixels outside it are not inverted a second time.
    for (const RECT& rc : m_focusRects) {
        DrawFocusRect(dc, rc);
    }
}

void CListBoxCtrl::DrawOneItem(QPainter& dc, int nIndex, const RECT& rcItem, unsigned nAction,
                               unsigned nState) {
    if (m_pOwner == nullptr) {
        return;
    }
    // Saved and restored around the owner's call, so that its clip, pen or font cannot leak into
    // the next row or the focus frames.
    dc.save();
    dc.setClipRect(ToQRect(rcItem));
    dc.setFont(font());
    dc.setPen(ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
    dc.setBrush(Qt::NoBrush);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = m_nID;
    dis.itemID = nIndex;
    dis.itemAction = nAction;
    dis.itemState = nState;
    dis.hwndItem = this;
    dis.hDC = &dc;
    dis.rcItem = rcItem;
    m_pOwner->OnDrawItem(m_nID, dis);
    dc.restore();
}

void CListBoxCtrl::resizeEvent(QResizeEvent* pEvent) {
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollBar();
}

void CListBoxCtrl::UpdateScrollBar() {
    const int nPage = GetPageSize();
    QScrollBar* pBar = verticalScrollBar();
    // The range ends where the last page is full: 10 items with a page of 4 give 0 to 6. When
    // everything fits, the range is empty and the bar hides.
    pBar->setRange(0, std::max(0, m_nCount - nPage));
    pBar->setPageStep(nPage);
    pBar->setSingleStep(1);
    QScrollBar* pSideways = horizontalScrollBar();
    const int nWidth = viewport()->width();
    pSideways->setRange(0, std::max(0, m_nHorizontalExtent - nWidth));
    pSideways->setPageStep(std::max(1, nWidth));
    pSideways->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

// Accepts any index: -1 for no selection, or a row that is gone or scrolled away, simply causes no
// repaint.
void CListBoxCtrl::UpdateItem(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nCount) {
        return;
    }
    const RECT rc = GetItemRect(nIndex);
    if (rc.bottom > 0 && rc.top < viewport()->height()) {
        viewport()->update(ToQRect(rc));
    }
}

void CListBoxCtrl::EnsureVisible(int nIndex) {
    const int nTop = GetTopIndex();
    const int nPage = GetPageSize();
    if (nIndex < nTop) {
        SetTopIndex(nIndex);
    } else if (nIndex >= nTop + nPage) {
        // Scrolls just far enough to make the row the last whole one: with a page of 4, row 6 puts
        // row 3 on top.
        SetTopIndex(nIndex - nPage + 1);
    }
}

void CListBoxCtrl::SelectByUser(int nIndex) {
    if (m_nCount == 0) {
        return;
    }
    // The clamp relies on the check for an empty list above; with no items its upper bound would
    // lie below its lower one.
    nIndex = std::clamp(nIndex, 0, m_nCount - 1);
    const bool bChanged = nIndex != m_nCurSel;
    UpdateItem(m_nCaret);
    UpdateItem(m_nCurSel);
    m_nCaret = nIndex;
    m_nCurSel = nIndex;
    EnsureVisible(nIndex);
    UpdateItem(nIndex);
    // Reported last, so that the handler finds caret and selection already moved. A move that ends
    // on the selected row, such as Up on the first one, reports nothing.
    if (bChanged) {
        Notify(LBN_SELCHANGE);
    }
}

void CListBoxCtrl::keyPressEvent(QKeyEvent* pEvent) {
    const int nPage = GetPageSize();
    const int nTop = GetTopIndex();
    switch (pEvent->key()) {
    case Qt::Key_Up:
        SelectByUser(m_nCaret - 1);
        return;
    case Qt::Key_Down:
        SelectByUser(m_nCaret + 1);
        return;
    case Qt::Key_PageUp:
        // The first press goes to the top row of the page, the next ones a page up.
        SelectByUser(m_nCaret > nTop ? nTop : m_nCaret - nPage + 1);
        return;
    case Qt::Key_PageDown:
        // The mirror of Page Up: with top row 10 and a page of 5, caret 12 goes to 14, then to 18.
        SelectByUser(m_nCaret >= nTop + nPage - 1 ? m_nCaret + nPage - 1 : nTop + nPage - 1);
        return;
    case Qt::Key_Home:
        SelectByUser(0);
        return;
    case Qt::Key_End:
        SelectByUser(m_nCount - 1);
        return;
    default:
        break;
    }
    const QString strText = pEvent->text();
    bool bHandled = false;
    // Going by code points keeps a character outside the basic plane whole instead of splitting it
    // into two surrogates.
    for (char32_t ch : strText.toUcs4()) {
        // Control characters, which Enter, Escape and Backspace produce as text, are left out here
        // and so reach the ignore below.
        if (ch >= 0x20 && ch != 0x7F) {
            HandleChar(QString::fromUcs4(&ch, 1).toStdString());
            bHandled = true;
        }
    }
    if (!bHandled) {
        // Enter, Escape, Backspace and the rest belong to the dialog.
        pEvent->ignore();
    }
}

void CListBoxCtrl::HandleChar(const std::string& strChar) {
    if (!m_charToItem) {
        return;
    }
    const int nResult = m_charToItem(strChar, m_nCaret);
    // Both LB_CHARTOITEM codes are negative, so they fall out here together with any index past
    // the end.
    if (nResult >= 0 && nResult < m_nCount) {
        SelectByUser(nResult);
    }
}

void CListBoxCtrl::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(pEvent);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int nIndex = ItemFromPoint(pEvent->position().toPoint());
    // A press below the last row takes the focus but starts no drag.
    if (nIndex >= 0) {
        m_bMouseDown = true;
        SelectByUser(nIndex);
    }
}

void CListBoxCtrl::mouseMoveEvent(QMouseEvent* pEvent) {
    // The button state is checked as well, in case the release never reached this widget.
    if (!m_bMouseDown || !(pEvent->buttons() & Qt::LeftButton)) {
        return;
    }
    // Dragging moves the selection along; above or below the client area it scrolls by one.
    const int nY = pEvent->position().toPoint().y();
    const int nTop = GetTopIndex();
    if (nY < 0) {
        SelectByUser(nTop - 1);
    } else if (nY >= viewport()->height()) {
        // The first row past the whole ones; EnsureVisible then moves the list by a single row.
        // This happens per mouse move, as no timer repeats it.
        SelectByUser(nTop + GetPageSize());
    } else {
        SelectByUser(std::min(m_nCount - 1, nTop + nY / GetItemHeight()));
    }
}

void CListBoxCtrl::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton) {
        m_bMouseDown = false;
    }
}

void CListBoxCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        return;
    }
    const int nIndex = ItemFromPoint(pEvent->position().toPoint());
    if (nIndex >= 0) {
        // The release after the first click cleared the flag; setting it again lets the second
        // press drag too.
        m_bMouseDown = true;
        SelectByUser(nIndex);
        Notify(LBN_DBLCLK);
    }
}

void CListBoxCtrl::focusInEvent(QFocusEvent* pEvent) {
    QAbstractScrollArea::focusInEvent(pEvent);
    // Focus shows only on the caret row, so that row is enough; an empty list shows it in a
    // placeholder row instead.
    viewport()->update(m_nCount > 0 ? ToQRect(GetItemRect(m_nCaret)) : viewport()->rect());
}

void CListBoxCtrl::focusOutEvent(QFocusEvent* pEvent) {
    QAbstractScrollArea::focusOutEvent(pEvent);
    viewport()->update(m_nCount > 0 ? ToQRect(GetItemRect(m_nCaret)) : viewport()->rect());
}

void CListBoxCtrl::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // The vertical bar counts rows, not pixels, so its deltas cannot shift the picture directly
    // and everything is repainted.
    viewport()->update();
}

bool CListBoxCtrl::event(QEvent* pEvent) {
    // Remains true if the guarded call ends before assigning it, so the event then counts as
    // handled.
    bool bResult = true;
    RunGuarded([&] { bResult = QAbstractScrollArea::event(pEvent); });
    return bResult;
}

bool CListBoxCtrl::viewportEvent(QEvent* pEvent) {
    bool bResult = true;
    RunGuarded([&] {
        if (pEvent->type() == QEvent::ToolTip) {
            ShowToolTip(*static_cast<QHelpEvent*>(pEvent));
            return;
        }
        bResult = QAbstractScrollArea::viewportEvent(pEvent);
    });
    return bResult;
}

void CListBoxCtrl::ShowToolTip(QHelpEvent& event) {
    const int nIndex = ItemFromPoint(event.pos());
    const QString strTip = nIndex >= 0 && m_toolTip ? m_toolTip(nIndex) : QString();
    if (strTip.isEmpty()) {
        // Removes a tip still showing from another row.
        QToolTip::hideText();
        event.ignore();
        return;
    }
    // The tip stays while the mouse is on its row.
    QToolTip::showText(event.globalPos(), PlainToolTip(strTip), viewport(),
                       ToQRect(GetItemRect(nIndex)).intersected(viewport()->rect()));
}
