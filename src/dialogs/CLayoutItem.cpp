/*
 * Moves, shows and enables one dialog control, working from a rectangle recorded at construction.
 * Reposition computes from m_rcOrig and not from the control's present geometry, so rounding does
 * not build up over many resizes. SetRectScreen replaces that base rectangle without moving the
 * control; the next Reposition applies it.
 */
#include "dialogs/CLayoutItem.h"

#include "platform/ui/CDialog.h"

#include <QWidget>

CLayoutItem::CLayoutItem(CDialog* pDlg, int nID, uint16_t wFlags)
    : m_wFlags(wFlags), m_nID(nID), m_hWndCtrl(pDlg->GetDlgItem(nID)), m_hWndParent(pDlg) {
    if (m_hWndCtrl != nullptr) {
        m_rcOrig = pDlg->GetControlRect(m_hWndCtrl);
    }
}

bool CLayoutItem::Reposition(int cxRef, int cyRef, int cxNew, int cyNew) {
    if (m_hWndCtrl == nullptr) {
        return false;
    }
    int32_t l = m_rcOrig.left;
    int32_t t = m_rcOrig.top;
    int32_t r = m_rcOrig.right;
    int32_t b = m_rcOrig.bottom;
    // A zero reference size (never initialised) cannot scale.
    if (m_wFlags & LF_SCALE_X) {
        if (cxRef == 0) {
            return false;
        }
        // Multiplying first keeps the fraction: l = 50 with cxRef = 200 and cxNew = 300 gives
        // 15000 / 200 = 75, while 300 / 200 first would give 1. Scaling takes precedence, so the
        // horizontal move flags are not looked at.
        l = cxNew * l / cxRef;
        r = cxNew * r / cxRef;
    } else {
        // With edges 10 and 110 and dx = 20, LF_MOVE_RIGHT alone stretches the control to 10..130,
        // while both flags shift it to 30..130.
        const int32_t dx = cxNew - cxRef;
        if (m_wFlags & LF_MOVE_LEFT) {
            l += dx;
        }
        if (m_wFlags & LF_MOVE_RIGHT) {
            r += dx;
        }
    }
    if (m_wFlags & LF_SCALE_Y) {
        if (cyRef == 0) {
            return false;
        }
        t = cyNew * t / cyRef;
        b = cyNew * b / cyRef;
    } else {
        const int32_t dy = cyNew - cyRef;
        if (m_wFlags & LF_MOVE_TOP) {
            t += dy;
        }
        if (m_wFlags & LF_MOVE_BOTTOM) {
            b += dy;
        }
    }
    // No repainting here: the dialog invalidates itself after the pass.
    m_hWndCtrl->setGeometry(l, t, r - l, b - t);
    return true;
}

bool CLayoutItem::Show(int nCmdShow) {
    if (m_hWndCtrl == nullptr) {
        return false;
    }
    // isHidden tells the control's own state, so a control can count as visible while its dialog
    // is not on the screen.
    const bool bWasVisible = !m_hWndCtrl->isHidden();
    m_hWndCtrl->setVisible(nCmdShow != SW_HIDE);
    return bWasVisible;
}

bool CLayoutItem::Enable(bool bEnable) {
    if (m_hWndCtrl == nullptr) {
        return false;
    }
    // Asking relative to the parent keeps a disabled dialog from making the control itself count
    // as disabled.
    const bool bWasDisabled = !m_hWndCtrl->isEnabledTo(m_hWndCtrl->parentWidget());
    m_hWndCtrl->setEnabled(bEnable);
    return bWasDisabled;
}

RECT CLayoutItem::GetRectScreen() const {
    const POINT ptTopLeft = m_hWndParent->ClientToScreen(POINT{m_rcOrig.left, m_rcOrig.top});
    const POINT ptBottomRight =
        m_hWndParent->ClientToScreen(POINT{m_rcOrig.right, m_rcOrig.bottom});
    return RECT{ptTopLeft.x, ptTopLeft.y, ptBottomRight.x, ptBottomRight.y};
}

void CLayoutItem::SetRectScreen(const RECT& rcScreen) {
    const POINT ptTopLeft = m_hWndParent->ScreenToClient(POINT{rcScreen.left, rcScreen.top});
    const POINT ptBottomRight =
        m_hWndParent->ScreenToClient(POINT{rcScreen.right, rcScreen.bottom});
    m_rcOrig = RECT{ptTopLeft.x, ptTopLeft.y, ptBottomRight.x, ptBottomRight.y};
}
