/*
 * Draws a horizontal slider with channel, ticks, selection range and pointed thumb, and turns keys
 * and mouse into position changes. The layout is computed afresh from the widget's size, style and
 * range, with PositionToX and XToPosition converting between values and pixels. Keys, paging and
 * dragging go through MoveByUser, which stores the position before telling the scroll handler; a
 * track ends with TB_ENDTRACK. Minimum, maximum and position are kept in order, since the clamps
 * depend on it.
 */
#include "platform/ui/CTrackBarCtrl.h"

#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/GuardedHandler.h"
#include "platform/ui/SystemMetrics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <utility>

namespace {

// Room for the focus frame around the parts.
constexpr int kMargin = 2;
// Between the channel's ends and the thumb centres of the first and last
// positions.
constexpr int kChannelOverhang = 3;
// Tick marks: gap below the thumb's point, length.
constexpr int kTickGap = 1;
// Also the number of pixel rows in the triangles that mark the selection.
constexpr int kTickLength = 3;
// Paging repeats while the button is held: first after the delay, then at
// the interval (milliseconds).
constexpr int kRepeatDelay = 400;
constexpr int kRepeatInterval = 100;

} // namespace

CTrackBarCtrl::CTrackBarCtrl(uint32_t dwStyle, QWidget* pParent)
    : QWidget(pParent), m_dwStyle(dwStyle) {}

void CTrackBarCtrl::SetScrollHandler(ScrollHandler handler) {
    m_onScroll = std::move(handler);
}

void CTrackBarCtrl::SetRangeMin(int nMin, bool bRedraw) {
    m_nMin = nMin;
    // The maximum is raised before the position is clamped, because std::clamp needs its bounds in
    // order. With range 0 to 10 and position 4, a minimum of 12 makes all three 12.
    m_nMax = std::max(m_nMax, m_nMin);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    if (bRedraw) {
        update();
    }
}

void CTrackBarCtrl::SetRangeMax(int nMax, bool bRedraw) {
    m_nMax = nMax;
    // The mirror case: a new maximum below the minimum pulls the minimum down with it, and the
    // position follows.
    m_nMin = std::min(m_nMin, m_nMax);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    if (bRedraw) {
        update();
    }
}

void CTrackBarCtrl::SetTicFreq(int nFreq) {
    // At least 1, or the tick loop in PaintTicks would never advance.
    m_nTicFreq = std::max(1, nFreq);
    update();
}

// Out-of-range values are clamped, and the scroll handler is not called; only MoveByUser adds
// that.
void CTrackBarCtrl::SetPos(int nPos) {
    m_nPos = std::clamp(nPos, m_nMin, m_nMax);
    update();
}

void CTrackBarCtrl::SetSelStart(int nStart, bool bRedraw) {
    // Stored as given, without clamping. PositionToX limits it to the range when painting, and a
    // selection shows only while the end lies above the start.
    m_nSelStart = nStart;
    if (bRedraw) {
        update();
    }
}

void CTrackBarCtrl::SetSelEnd(int nEnd, bool bRedraw) {
    m_nSelEnd = nEnd;
    if (bRedraw) {
        update();
    }
}

// A fifth of the range: 20 for 0 to 100. A range of 0 to 3 would give 0, so the floor of 1 keeps
// paging moving.
int CTrackBarCtrl::GetPageSize() const {
    return std::max(1, (m_nMax - m_nMin) / 5);
}

// Geometry.

int CTrackBarCtrl::ThumbHeight() const {
    // Ticks take their gap and length from the thumb's height. A widget 30 high with ticks leaves
    // 30 - 4 - 4 = 22, from which ThumbWidth gets (11 + 3) | 1 = 15.
    const int nTicks = (m_dwStyle & TBS_NOTICKS) ? 0 : kTickGap + kTickLength;
    return std::max(6, height() - 2 * kMargin - nTicks);
}

int CTrackBarCtrl::ThumbWidth() const {
    // Odd, so that the point sits on a pixel column.
    return (ThumbHeight() / 2 + 3) | 1;
}

// The centre of the thumb at the minimum: for a thumb 15 wide, 2 + 7 + 3 = 12.
int CTrackBarCtrl::FirstX() const {
    return kMargin + ThumbWidth() / 2 + kChannelOverhang;
}

int CTrackBarCtrl::LastX() const {
    // Never left of FirstX, so the span is not negative in a very narrow widget.
    return std::max(FirstX(), width() - 1 - kMargin - ThumbWidth() / 2 - kChannelOverhang);
}

int CTrackBarCtrl::PositionToX(int nPos) const {
    const int nRange = m_nMax - m_nMin;
    if (nRange <= 0) {
        return FirstX();
    }
    const int nSpan = LastX() - FirstX();
    const int nOffset = std::clamp(nPos, m_nMin, m_nMax) - m_nMin;
    // Adding half the range rounds to the nearest pixel. With FirstX 12, a span of 175 and range 0
    // to 10, position 3 gives (525 + 5) / 10 = 53, so x is 65.
    return FirstX() + (nOffset * nSpan + nRange / 2) / nRange;
}

int CTrackBarCtrl::XToPosition(int x) const {
    const int nSpan = LastX() - FirstX();
    // With no width to travel, any x means the minimum, and the division by zero is avoided.
    if (nSpan <= 0) {
        return m_nMin;
    }
    const int nOffset = std::clamp(x - FirstX(), 0, nSpan);
    // The inverse, rounded to the nearest position: x 65 in the same layout gives (53 * 10 + 87) /
    // 175 = 3.
    return m_nMin + (nOffset * (m_nMax - m_nMin) + nSpan / 2) / nSpan;
}

QRect CTrackBarCtrl::GetThumbRect() const {
    const int nWidth = ThumbWidth();
    return QRect(PositionToX(m_nPos) - nWidth / 2, kMargin, nWidth, ThumbHeight());
}

QRect CTrackBarCtrl::GetChannelRect() const {
    // The thumb's body above its point; the channel runs through its middle,
    // wider when it shows a selection.
    const int nBody = ThumbHeight() - ThumbWidth() / 2;
    // The edges take two pixels on each side, so a height of 4 is all edge, while 8 leaves four
    // rows inside for the selection.
    const int nHeight = (m_dwStyle & TBS_ENABLESELRANGE) ? std::min(8, nBody) : 4;
    const int nLeft = FirstX() - kChannelOverhang;
    const int nRight = LastX() + kChannelOverhang;
    return QRect(nLeft, kMargin + (nBody - nHeight) / 2, nRight - nLeft + 1, nHeight);
}

// Painting.

void CTrackBarCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));

    const QRect rcChannel = GetChannelRect();
    const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF crDark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF crLight = GetSysColor(COLOR_3DLIGHT);
    // A sunken edge two pixels deep around the channel's inside.
    const RECT rc = FromQRect(rcChannel);
    FillSolid(painter, rc.left, rc.top, rc.Width(), 1, crShadow);
    FillSolid(painter, rc.left, rc.top, 1, rc.Height(), crShadow);
    // The light edges are filled after the dark ones and so take the corners they share.
    FillSolid(painter, rc.left, rc.bottom - 1, rc.Width(), 1, crHighlight);
    FillSolid(painter, rc.right - 1, rc.top, 1, rc.Height(), crHighlight);
    const RECT rcInner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FillSolid(painter, rcInner.left, rcInner.top, rcInner.Width(), 1, crDark);
    FillSolid(painter, rcInner.left, rcInner.top, 1, rcInner.Height(), crDark);
    FillSolid(painter, rcInner.left, rcInner.bottom - 1, rcInner.Width(), 1, crLight);
    FillSolid(painter, rcInner.right - 1, rcInner.top, 1, rcInner.Height(), crLight);
    if (m_dwStyle & TBS_ENABLESELRANGE) {
        const RECT rcInside{rcInner.left + 1, rcInner.top + 1, rcInner.right - 1,
                            rcInner.bottom - 1};
        FillSolid(painter, rcInside, GetSysColor(COLOR_WINDOW));
        if (m_nSelEnd > m_nSelStart) {
            // Kept within the inside of the channel so the bar cannot cover the edges. The 1 is
            // added because a RECT's right side is exclusive and the end position's own column
            // belongs to the selection.
            FillSolid(painter,
                      RECT{std::max<int32_t>(rcInside.left, PositionToX(m_nSelStart)), rcInside.top,
                           std::min<int32_t>(rcInside.right, PositionToX(m_nSelEnd) + 1),
                           rcInside.bottom},
                      GetSysColor(COLOR_HIGHLIGHT));
        }
    }
    // The order matters: the thumb covers the channel, and the focus frame inverts pixels that
    // must already be final.
    PaintTicks(painter);
    PaintThumb(painter);
    if (hasFocus()) {
        CListBoxCtrl::DrawFocusRect(painter, FromQRect(rect()));
    }
}

void CTrackBarCtrl::PaintTicks(QPainter& painter) const {
    if (m_dwStyle & TBS_NOTICKS) {
        return;
    }
    const COLORREF crTick = GetSysColor(isEnabled() ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    const int y = kMargin + ThumbHeight() + kTickGap;
    auto tick = [&](int nPos) { FillSolid(painter, PositionToX(nPos), y, 1, kTickLength, crTick); };
    tick(m_nMin);
    tick(m_nMax);
    if (m_dwStyle & TBS_AUTOTICKS) {
        // Counted from the minimum, with the end ticks drawn separately: range 0 to 10 with
        // frequency 3 adds 3, 6 and 9.
        for (int nPos = m_nMin + m_nTicFreq; nPos < m_nMax; nPos += m_nTicFreq) {
            tick(nPos);
        }
    }
    if ((m_dwStyle & TBS_ENABLESELRANGE) && m_nSelEnd > m_nSelStart) {
        // Triangles that open towards the selection.
        const int xStart = PositionToX(m_nSelStart);
        const int xEnd = PositionToX(m_nSelEnd);
        // Each triangle widens downwards by a pixel per row, 1, 2, 3, the start mark growing right
        // and the end mark growing left.
        for (int i = 0; i < kTickLength; ++i) {
            FillSolid(painter, xStart, y + i, i + 1, 1, crTick);
            FillSolid(painter, xEnd - i, y + i, i + 1, 1, crTick);
        }
    }
}

void CTrackBarCtrl::PaintThumb(QPainter& painter) const {
    const QRect rcThumb = GetThumbRect();
    const int l = rcThumb.left();
    const int r = rcThumb.right();
    const int t = rcThumb.top();
    const int nHalf = rcThumb.width() / 2;
    const int xMid = l + nHalf;
    const int yTip = rcThumb.bottom();
    // The shoulder lies as far above the tip as the sides lie from the middle, so the slopes run
    // at 45 degrees. A thumb 15 wide has 7 for both.
    const int yShoulder = yTip - nHalf;
    const QPolygon shape({QPoint(l, t), QPoint(r, t), QPoint(r, yShoulder), QPoint(xMid, yTip),
                          QPoint(l, yShoulder)});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(GetSysColor(COLOR_BTNFACE)));
    painter.drawPolygon(shape);
    // Raised: light on the top and left, dark on the right and below.
    painter.setPen(ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    // Stops one pixel short, leaving the top right corner to the dark edge.
    painter.drawLine(l, t, r - 1, t);
    painter.drawLine(l, t, l, yShoulder);
    painter.drawLine(l, yShoulder, xMid, yTip);
    painter.setPen(ToQColor(GetSysColor(COLOR_3DDKSHADOW)));
    painter.drawLine(r, t, r, yShoulder);
    painter.drawLine(r, yShoulder, xMid, yTip);
    painter.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
    painter.drawLine(r - 1, t + 1, r - 1, yShoulder);
    painter.drawLine(r - 1, yShoulder, xMid, yTip - 1);
    painter.restore();
}

// Input.

bool CTrackBarCtrl::event(QEvent* pEvent) {
    bool bResult = true;
    // The result stays true, meaning handled, when the base call ends without giving one.
    RunGuarded([&] { bResult = QWidget::event(pEvent); });
    return bResult;
}

void CTrackBarCtrl::Notify(unsigned nSBCode, int nPos) {
    if (m_onScroll) {
        m_onScroll(nSBCode, nPos);
    }
}

void CTrackBarCtrl::MoveByUser(int nPos, unsigned nSBCode) {
    nPos = std::clamp(nPos, m_nMin, m_nMax);
    // Keys or paging at the end of the range change nothing and send nothing.
    if (nPos == m_nPos) {
        return;
    }
    SetPos(nPos);
    const bool bThumb = nSBCode == TB_THUMBTRACK || nSBCode == TB_THUMBPOSITION;
    // Only the thumb codes carry the position; for line, page and end moves the handler gets 0 and
    // has to ask the control.
    Notify(nSBCode, bThumb ? m_nPos : 0);
}

void CTrackBarCtrl::keyPressEvent(QKeyEvent* pEvent) {
    switch (pEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveByUser(m_nPos - 1, TB_LINEUP);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveByUser(m_nPos + 1, TB_LINEDOWN);
        break;
    case Qt::Key_PageUp:
        MoveByUser(m_nPos - GetPageSize(), TB_PAGEUP);
        break;
    case Qt::Key_PageDown:
        MoveByUser(m_nPos + GetPageSize(), TB_PAGEDOWN);
        break;
    case Qt::Key_Home:
        MoveByUser(m_nMin, TB_TOP);
        break;
    case Qt::Key_End:
        MoveByUser(m_nMax, TB_BOTTOM);
        break;
    default:
        QWidget::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
}

void CTrackBarCtrl::keyReleaseEvent(QKeyEvent* pEvent) {
    switch (pEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // A held key produces release events marked as auto-repeat, so only the real release ends
        // the track. It is reported even if the key moved nothing.
        if (!pEvent->isAutoRepeat()) {
            Notify(TB_ENDTRACK, 0);
        }
        pEvent->accept();
        break;
    default:
        QWidget::keyReleaseEvent(pEvent);
        break;
    }
}

void CTrackBarCtrl::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(pEvent);
        return;
    }
    const QPoint pt = pEvent->position().toPoint();
    const QRect rcThumb = GetThumbRect();
    if (rcThumb.contains(pt)) {
        m_bDragging = true;
        // Remembers where the thumb was grabbed, so it does not jump to centre itself under the
        // pointer. With its centre at 65 and a press at 68 the offset is 3, and moving to 80
        // evaluates x 77.
        m_nDragOffset = pt.x() - PositionToX(m_nPos);
    } else {
        m_bPaging = true;
        m_nPressX = pt.x();
        // Pages once at once; the timer then repeats it, first after the longer delay.
        PageTowardsPress();
        m_repeat.start(kRepeatDelay, this);
    }
    pEvent->accept();
}

// Compares the pointer with the thumb's present place, so the direction is decided anew on each
// repeat. While the pointer lies within the thumb's columns nothing moves.
void CTrackBarCtrl::PageTowardsPress() {
    const QRect rcThumb = GetThumbRect();
    if (m_nPressX < rcThumb.left()) {
        MoveByUser(m_nPos - GetPageSize(), TB_PAGEUP);
    } else if (m_nPressX > rcThumb.right()) {
        MoveByUser(m_nPos + GetPageSize(), TB_PAGEDOWN);
    }
}

void CTrackBarCtrl::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() != m_repeat.timerId()) {
        QWidget::timerEvent(pEvent);
        return;
    }
    // Restarting replaces the initial delay by the shorter repeat interval.
    m_repeat.start(kRepeatInterval, this);
    RunGuarded([&] { PageTowardsPress(); });
}

void CTrackBarCtrl::mouseMoveEvent(QMouseEvent* pEvent) {
    if (m_bDragging) {
        MoveByUser(XToPosition(pEvent->position().toPoint().x() - m_nDragOffset), TB_THUMBTRACK);
    } else if (m_bPaging) {
        // Only the target is recorded here; the next timer tick pages towards it.
        m_nPressX = pEvent->position().toPoint().x();
    }
    pEvent->accept();
}

void CTrackBarCtrl::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || (!m_bDragging && !m_bPaging)) {
        QWidget::mouseReleaseEvent(pEvent);
        return;
    }
    // Stops the repeat before the handler is called. A drag reports its final position with
    // TB_THUMBPOSITION, even if it never moved, and then both kinds of press end with TB_ENDTRACK.
    m_repeat.stop();
    if (m_bDragging) {
        Notify(TB_THUMBPOSITION, m_nPos);
    }
    m_bDragging = false;
    m_bPaging = false;
    Notify(TB_ENDTRACK, 0);
    pEvent->accept();
}

void CTrackBarCtrl::focusInEvent(QFocusEvent* pEvent) {
    QWidget::focusInEvent(pEvent);
    // The focus frame runs around the whole widget, so all of it is repainted.
    update();
}

void CTrackBarCtrl::focusOutEvent(QFocusEvent* pEvent) {
    QWidget::focusOutEvent(pEvent);
    update();
}
