/*
 * Draws a window's own caption strip, buttons and borders and turns mouse events on them into
 * resizing, moving, minimising, maximising and closing. Painting and hit-testing both derive from
 * the border width and the caption strip rectangle, computed afresh from the window's current
 * size, so what is drawn and what reacts stay aligned. A caption press only marks a move as
 * pending; later mouse moves start it or drop it. The resizing and moving themselves are handed to
 * the window system through the QWindow.
 */
#include "platform/ui/CDialogFrame.h"

#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <initializer_list>
#include <utility>

namespace {

// Position of a button in the strip, 0 for the leftmost.
int ButtonIndex(CaptionButton button) {
    // The arithmetic here and in CaptionButtonAt relies on Minimize, Maximize and Close having
    // consecutive values in that order. None has no place in the strip, so callers filter it out
    // first.
    return static_cast<int>(button) - static_cast<int>(CaptionButton::Minimize);
}

} // namespace

// The window is used without a null check and must outlive the frame. onClose must hold a
// callable, since calling an empty std::function throws.
CDialogFrame::CDialogFrame(QWidget* pWindow, std::function<void()> onClose)
    : m_pWindow(pWindow), m_onClose(std::move(onClose)) {}

// Zero when the frame is off or the window is maximised; the strip then starts at the window's
// corner and no point inside the window counts as a resize border.
int CDialogFrame::BorderWidth() const {
    return m_bOn && !m_pWindow->isMaximized() ? GetSystemMetrics(SM_CXFRAME) : 0;
}

int CDialogFrame::CaptionHeight() const {
    return m_bOn ? GetSystemMetrics(SM_CYCAPTION) : 0;
}

RECT CDialogFrame::GetCaptionStripRect() const {
    const int b = BorderWidth();
    // The right edge is exclusive but the bottom is the last row of the strip. With a border of 4,
    // a caption of 19 and a width of 300 this gives {4, 4, 296, 22}; bottom minus top is 18, so
    // code that fills the full height adds 1.
    return RECT{b, b, m_pWindow->width() - b, b + GetSystemMetrics(SM_CYCAPTION) - 1};
}

QRect CDialogFrame::GetCaptionButtonHitRect(CaptionButton button) const {
    if (button == CaptionButton::None) {
        return QRect();
    }
    const RECT q = GetCaptionStripRect();
    const int h = q.bottom - q.top;
    // Three slots, each h wide, end at the strip's right edge. With the strip {4, 4, 296, 22} they
    // start at x = 242, 260 and 278.
    return QRect(q.right - 3 * h + ButtonIndex(button) * h, q.top, h, h + 1);
}

QRect CDialogFrame::GetCaptionButtonFaceRect(CaptionButton button) const {
    if (button == CaptionButton::None) {
        return QRect();
    }
    const RECT q = GetCaptionStripRect();
    const int h = q.bottom - q.top;
    // The face sits inside its hit slot, leaving a gap to its neighbours that still reacts to
    // clicks: the slot at 278, 18 wide and 19 high, gets a face at 279, 16 wide and 15 high.
    return QRect(q.right - 3 * h + ButtonIndex(button) * h + 1, q.top + 2, h - 2, h - 3);
}

CaptionButton CDialogFrame::CaptionButtonAt(const QPoint& pt) const {
    if (!m_bOn) {
        return CaptionButton::None;
    }
    const RECT q = GetCaptionStripRect();
    const int h = q.bottom - q.top;
    // This range check must come before the division below, which truncates toward zero: with
    // slots from x = 242, a point at 240 would give -2 / 18 = 0 and pass for Minimize.
    if (pt.y() < q.top || pt.y() > q.bottom || pt.x() < q.right - 3 * h || pt.x() >= q.right) {
        return CaptionButton::None;
    }
    const auto button = static_cast<CaptionButton>(static_cast<int>(CaptionButton::Minimize) +
                                                   (pt.x() - (q.right - 3 * h)) / h);
    // A fixed-size window has no Minimize or Maximize, so their empty slots behave as plain
    // caption.
    return m_bFixed && button != CaptionButton::Close ? CaptionButton::None : button;
}

// The strip's rows, the borders beside them included.
bool CDialogFrame::IsOnCaption(const QPoint& pt) const {
    const RECT q = GetCaptionStripRect();
    return m_bOn && pt.y() >= q.top && pt.y() <= q.bottom;
}

Qt::Edges CDialogFrame::ResizeEdgesAt(const QPoint& pt) const {
    const int b = BorderWidth();
    Qt::Edges edges;
    if (m_bFixed) {
        return edges;
    }
    // The two axes are tested separately, so a corner yields two edges at once, such as left and
    // top.
    if (pt.x() < b) {
        edges |= Qt::LeftEdge;
    } else if (pt.x() >= m_pWindow->width() - b) {
        edges |= Qt::RightEdge;
    }
    if (pt.y() < b) {
        edges |= Qt::TopEdge;
    } else if (pt.y() >= m_pWindow->height() - b) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

// Uses the same border bands as ResizeEdgesAt, so the cursor shown matches the resize a press
// would start. An empty result makes MouseMove restore the default cursor.
std::optional<Qt::CursorShape> CDialogFrame::CursorAt(const QPoint& pt) const {
    if (m_bFixed) {
        return std::nullopt;
    }
    const int b = BorderWidth();
    const bool bLeft = pt.x() < b, bRight = pt.x() >= m_pWindow->width() - b;
    const bool bTop = pt.y() < b, bBottom = pt.y() >= m_pWindow->height() - b;
    // Corners are tested before the sides, because a corner point also satisfies the single-edge
    // tests below.
    if ((bLeft && bTop) || (bRight && bBottom)) {
        return Qt::SizeFDiagCursor;
    }
    if ((bRight && bTop) || (bLeft && bBottom)) {
        return Qt::SizeBDiagCursor;
    }
    if (bLeft || bRight) {
        return Qt::SizeHorCursor;
    }
    if (bTop || bBottom) {
        return Qt::SizeVerCursor;
    }
    return std::nullopt;
}

void CDialogFrame::Paint(QPainter& painter, bool bActive, const std::string& strText,
                         const QIcon& icon) const {
    const int b = BorderWidth();
    const int w = m_pWindow->width();
    const int nHeight = m_pWindow->height();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    painter.fillRect(m_pWindow->rect(), ToQColor(face));
    // Light lines at the top and left and dark ones at the bottom and right give a raised look.
    // Without borders these lines would run over the caption.
    if (b > 0) {
        painter.setPen(ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
        painter.drawLine(0, 0, w - 1, 0);
        painter.drawLine(0, 0, 0, nHeight - 1);
        painter.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        painter.drawLine(w - 1, 0, w - 1, nHeight - 1);
        painter.drawLine(0, nHeight - 1, w - 1, nHeight - 1);
    }
    const RECT q = GetCaptionStripRect();
    const int h = q.bottom - q.top;
    const QColor caption =
        ToQColor(GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    painter.fillRect(QRect(q.left, q.top, q.right - q.left, h + 1), caption);
    int nTextLeft = q.left + 2;
    if (!icon.isNull()) {
        const int cxSm = GetSystemMetrics(SM_CXSMICON);
        const int cySm = GetSystemMetrics(SM_CYSMICON);
        // The icon is centred in a slot SM_CXSIZE wide, and the title starts where that slot ends.
        icon.paint(&painter, QRect(q.left + 1 + (GetSystemMetrics(SM_CXSIZE) - cxSm) / 2,
                                   q.top + (h - cySm) / 2, cxSm, cySm));
        nTextLeft = q.left + 1 + GetSystemMetrics(SM_CXSIZE);
    }
    if (!strText.empty()) {
        painter.setPen(
            ToQColor(GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)));
        // Room for three buttons is kept free even when a fixed-size window shows only Close.
        painter.drawText(QRect(nTextLeft, q.top, q.right - 3 * h - nTextLeft, h),
                         Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(strText));
    }
    // The buttons keep one look whether the window is maximised or not.
    for (CaptionButton button :
         {CaptionButton::Minimize, CaptionButton::Maximize, CaptionButton::Close}) {
        if (m_bFixed && button != CaptionButton::Close) {
            continue;
        }
        const QRect rcFace = GetCaptionButtonFaceRect(button);
        painter.fillRect(rcFace, ToQColor(face));
        painter.setPen(ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
        painter.drawLine(rcFace.topLeft(), rcFace.topRight());
        painter.drawLine(rcFace.topLeft(), rcFace.bottomLeft());
        painter.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        painter.drawLine(rcFace.bottomLeft(), rcFace.bottomRight());
        painter.drawLine(rcFace.topRight(), rcFace.bottomRight());
        painter.setPen(ToQColor(GetSysColor(COLOR_BTNTEXT)));
        const QRect glyph = rcFace.adjusted(4, 3, -4, -3);
        switch (button) {
        case CaptionButton::Minimize:
            painter.drawLine(glyph.left(), glyph.bottom(), glyph.right(), glyph.bottom());
            break;
        case CaptionButton::Maximize:
            // drawRect's outline extends one pixel beyond the rectangle's width and height, hence
            // the shrinking; the extra line below thickens the top edge.
            painter.drawRect(glyph.adjusted(0, 0, -1, -1));
            painter.drawLine(glyph.left(), glyph.top() + 1, glyph.right() - 1, glyph.top() + 1);
            break;
        case CaptionButton::Close:
            painter.drawLine(glyph.topLeft(), glyph.bottomRight());
            painter.drawLine(glyph.topRight(), glyph.bottomLeft());
            break;
        case CaptionButton::None:
            break;
        }
    }
}

// True tells the caller that the press is used up. With the frame on, that holds for a left press
// anywhere, even one that starts nothing.
bool CDialogFrame::MousePress(const QMouseEvent& event) {
    if (!m_bOn || event.button() != Qt::LeftButton) {
        return false;
    }
    const QPoint pt = event.position().toPoint();
    QWindow* pHandle = m_pWindow->windowHandle();
    const Qt::Edges edges = ResizeEdgesAt(pt);
    // Without a native window handle no resize can start, and the press goes on to the button and
    // caption tests.
    if (edges != Qt::Edges() && pHandle != nullptr) {
        pHandle->startSystemResize(edges);
        return true;
    }
    switch (CaptionButtonAt(pt)) {
    case CaptionButton::Minimize:
        m_pWindow->showMinimized();
        return true;
    case CaptionButton::Maximize:
        ToggleMaximized();
        return true;
    case CaptionButton::Close:
        m_onClose();
        return true;
    case CaptionButton::None:
        break;
    }
    // The move starts only once the mouse has gone past the drag distance,
    // so that a double-click on the caption reaches the window.
    m_bMovePending = IsOnCaption(pt);
    m_ptPress = pt;
    return true;
}

bool CDialogFrame::MouseDoubleClick(const QMouseEvent& event) {
    const QPoint pt = event.position().toPoint();
    // IsOnCaption also rejects the point when the frame is off. A fixed-size window still consumes
    // the double-click but does not change state.
    if (IsOnCaption(pt) && CaptionButtonAt(pt) == CaptionButton::None) {
        if (!m_bFixed) {
            ToggleMaximized();
        }
        return true;
    }
    return false;
}

void CDialogFrame::MouseMove(const QMouseEvent& event) {
    if (!m_bOn) {
        return;
    }
    if (m_bMovePending) {
        if (!(event.buttons() & Qt::LeftButton)) {
            // The button was released before the distance was reached; a release is noticed only
            // here, on the next move.
            m_bMovePending = false;
        } else if ((event.position().toPoint() - m_ptPress).manhattanLength() >=
                   QApplication::startDragDistance()) {
            // Cleared before the system takes over, so that further mouse moves do not start a
            // second move. The distance is the sum of both axes: 6 across and 4 down count as 10.
            m_bMovePending = false;
            if (QWindow* pHandle = m_pWindow->windowHandle()) {
                pHandle->startSystemMove();
            }
            return;
        }
    }
    if (const std::optional<Qt::CursorShape> cursor = CursorAt(event.position().toPoint())) {
        m_pWindow->setCursor(*cursor);
    } else {
        m_pWindow->unsetCursor();
    }
}

void CDialogFrame::ToggleMaximized() {
    if (m_pWindow->isMaximized()) {
        m_pWindow->showNormal();
    } else {
        m_pWindow->showMaximized();
    }
}
