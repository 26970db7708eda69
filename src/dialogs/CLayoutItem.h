#pragma once

#include "platform/Win32Types.h"

#include <cstdint>

class CDialog;
class QWidget;

// Anchor flags of a layout item: how the edges of a control follow a
// resize of its dialog by (dx, dy) from the reference size.
constexpr uint16_t LF_MOVE_LEFT = 0x01;   // left edge += dx
constexpr uint16_t LF_MOVE_RIGHT = 0x02;  // right edge += dx
constexpr uint16_t LF_SCALE_X = 0x04;     // left and right scaled by new / reference width
constexpr uint16_t LF_MOVE_TOP = 0x10;    // top edge += dy
constexpr uint16_t LF_MOVE_BOTTOM = 0x20; // bottom edge += dy
constexpr uint16_t LF_SCALE_Y = 0x40;     // top and bottom scaled by new / reference height
// The control keeps its rectangle.
constexpr uint16_t LF_FIXED = 0x00;
// Both edges move: the control keeps its width or height.
constexpr uint16_t LF_MOVE_X = LF_MOVE_LEFT | LF_MOVE_RIGHT;
constexpr uint16_t LF_MOVE_Y = LF_MOVE_TOP | LF_MOVE_BOTTOM;

// One control of a resizable dialog: its rectangle at registration (in the
// dialog's client coordinates) and the anchor flags by which it is moved
// again from that rectangle whenever the dialog is resized. An item whose
// control does not exist is inert.
class CLayoutItem {
public:
    // Looks the control up and takes its current rectangle.
    CLayoutItem(CDialog* pDlg, int nID, uint16_t wFlags);

    // Moves the control for a window of size (cxNew, cyNew) against the
    // reference size (cxRef, cyRef), always starting from the registration
    // rectangle; false when the control does not exist.
    virtual bool Reposition(int cxRef, int cyRef, int cxNew, int cyNew);
    // ShowWindow on the control: true when it was visible before.
    virtual bool Show(int nCmdShow);
    // EnableWindow on the control: true when it was disabled before.
    virtual bool Enable(bool bEnable);

    // The registration rectangle in screen coordinates, and back.
    RECT GetRectScreen() const;
    void SetRectScreen(const RECT& rcScreen);

    uint16_t m_wFlags;
    int m_nID;
    QWidget* m_hWndCtrl;
    RECT m_rcOrig;
    CDialog* m_hWndParent;

protected:
    // Items are deleted through their own type only.
    ~CLayoutItem() = default;
};
