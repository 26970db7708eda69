#pragma once

#include "platform/Win32Types.h"

#include <QBasicTimer>
#include <QWidget>
#include <functional>

// Scroll codes a trackbar sends its owner (WM_HSCROLL).
constexpr unsigned TB_LINEUP = 0;
constexpr unsigned TB_LINEDOWN = 1;
constexpr unsigned TB_PAGEUP = 2;
constexpr unsigned TB_PAGEDOWN = 3;
constexpr unsigned TB_THUMBPOSITION = 4;
constexpr unsigned TB_THUMBTRACK = 5;
constexpr unsigned TB_TOP = 6;
constexpr unsigned TB_BOTTOM = 7;
constexpr unsigned TB_ENDTRACK = 8;

// A horizontal trackbar: a sunken channel, a thumb pointing down at the
// tick marks below it, and with TBS_ENABLESELRANGE a selection range shown
// highlighted in a wider channel, its ends marked by triangles. TBS_AUTOTICKS
// puts a tick at every tick frequency, TBS_NOTICKS none; otherwise only the
// first and the last position have one.
//
// The user moves the thumb with the mouse (drag it, or click beside it for
// a page step, repeated while the button is held) and the keys: Left and Up
// a line back, Right and Down a line on, Page Up and Page Down a page, Home
// and End to the ends. Each move that changes the position reaches the
// scroll handler with its code (the position comes with TB_THUMBTRACK and
// TB_THUMBPOSITION only, 0 otherwise); TB_ENDTRACK follows when the key or
// the mouse button is released. Calls such as SetPos notify nothing.
// The line size is 1, the page size a fifth of the range.
class CTrackBarCtrl : public QWidget {
public:
    using ScrollHandler = std::function<void(unsigned nSBCode, int nPos)>;

    explicit CTrackBarCtrl(uint32_t dwStyle, QWidget* pParent = nullptr);

    void SetScrollHandler(ScrollHandler handler);

    // The range keeps the position inside it.
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    void SetRangeMin(int nMin, bool bRedraw = false);
    void SetRangeMax(int nMax, bool bRedraw = false);
    void SetTicFreq(int nFreq);
    int GetPos() const { return m_nPos; }
    // Clamped into the range; redraws.
    void SetPos(int nPos);
    int GetSelStart() const { return m_nSelStart; }
    int GetSelEnd() const { return m_nSelEnd; }
    void SetSelStart(int nStart, bool bRedraw = false);
    void SetSelEnd(int nEnd, bool bRedraw = false);
    int GetPageSize() const;

    // The channel and the thumb in the control's coordinates, and the
    // x coordinate of the thumb's centre at a position.
    QRect GetChannelRect() const;
    QRect GetThumbRect() const;
    int PositionToX(int nPos) const;

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    // Thumb centres of the first and last positions.
    int FirstX() const;
    int LastX() const;
    int ThumbWidth() const;
    int ThumbHeight() const;
    int XToPosition(int x) const;
    // Moves the thumb as the user did; notifies when the position changed.
    void MoveByUser(int nPos, unsigned nSBCode);
    // A page step towards the pressed point, unless the thumb is there.
    void PageTowardsPress();
    void Notify(unsigned nSBCode, int nPos);
    void PaintTicks(QPainter& painter) const;
    void PaintThumb(QPainter& painter) const;

    uint32_t m_dwStyle;
    ScrollHandler m_onScroll;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nTicFreq = 1;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    // Mouse: dragging the thumb (the press's offset from its centre), or
    // paging towards the pressed point while the button is held.
    bool m_bDragging = false;
    int m_nDragOffset = 0;
    bool m_bPaging = false;
    int m_nPressX = 0;
    QBasicTimer m_repeat;
};
