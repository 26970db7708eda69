#pragma once

#include "platform/Win32Types.h"

#include <QRect>
#include <Qt>
#include <functional>
#include <optional>
#include <string>

class QIcon;
class QMouseEvent;
class QPainter;
class QPoint;
class QWidget;

// The three buttons at the right end of the caption strip, left to right.
enum class CaptionButton { None, Minimize, Maximize, Close };

// The non-client part a frameless window draws for itself: resize borders
// of SM_CXFRAME (none while maximised), a caption strip of SM_CYCAPTION
// below the top border with icon, title and the three caption buttons. It
// hit-tests window points against those parts, paints them, and turns
// presses into resizing, moving, minimising, maximising or closing.
//
// Coordinates are the window's. While the frame is off it has no size and
// hands every mouse event back.
class CDialogFrame {
public:
    // onClose runs when the close button is pressed.
    CDialogFrame(QWidget* pWindow, std::function<void()> onClose);

    void SetOn(bool bOn) { m_bOn = bOn; }
    bool IsOn() const { return m_bOn; }
    // A dialog frame: no resizing, and of the caption buttons only Close.
    void SetFixed(bool bFixed) { m_bFixed = bFixed; }
    bool IsFixed() const { return m_bFixed; }

    // Width of each border and height of the caption strip; 0 while off.
    int BorderWidth() const;
    int CaptionHeight() const;
    // The caption strip; its bottom row is the last row of the strip.
    RECT GetCaptionStripRect() const;
    // The part of the strip a caption button answers to (its column of the
    // strip, one strip height wide), and the raised face painted inside it.
    QRect GetCaptionButtonHitRect(CaptionButton button) const;
    QRect GetCaptionButtonFaceRect(CaptionButton button) const;

    // What lies under a window point (only the buttons the frame has).
    CaptionButton CaptionButtonAt(const QPoint& pt) const;
    bool IsOnCaption(const QPoint& pt) const;
    // The borders a press at pt resizes (left before right, top before
    // bottom when they overlap); none inside them.
    Qt::Edges ResizeEdgesAt(const QPoint& pt) const;
    // The resize cursor over the borders; nothing elsewhere.
    std::optional<Qt::CursorShape> CursorAt(const QPoint& pt) const;

    // Paints the whole non-client part: face with a raised outline, caption
    // colour, icon, title and buttons.
    void Paint(QPainter& painter, bool bActive, const std::string& strText,
               const QIcon& icon) const;

    // Mouse events of the window; true when the frame consumed the event.
    bool MousePress(const QMouseEvent& event);
    bool MouseDoubleClick(const QMouseEvent& event);
    // Sets the cursor for the point.
    void MouseMove(const QMouseEvent& event);

private:
    void ToggleMaximized();

    QWidget* m_pWindow;
    std::function<void()> m_onClose;
    bool m_bOn = false;
    bool m_bFixed = false;
    // A press on the caption that becomes a move once the mouse goes past
    // the drag distance.
    bool m_bMovePending = false;
    QPoint m_ptPress;
};
