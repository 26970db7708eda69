/*
 * Ties a control's tool tip to its layout item, so that moving, showing or hiding the control
 * updates the tool as well. The constructor decides once whether the tool is the control's window
 * or a rectangle on the dialog's client widget. AddTool, HasTool, RemoveTool and Reposition all
 * follow that choice, since it determines how the tool is identified.
 */
#include "dialogs/CTipLayoutItem.h"

#include "dialogs/CToolTipCtrl.h"
#include "platform/ui/CDialog.h"

#include <QVariant>
#include <QWidget>

namespace {

// The window class of a control, as GetClassName gives it into a buffer of
// 128 characters.
QString ClassNameOf(const QWidget* pControl) {
    return pControl->property("ctrlClass").toString().left(127);
}

} // namespace

CTipLayoutItem::CTipLayoutItem(CDialog* pDlg, int nID, uint16_t wFlags, uint32_t nTipID,
                               CToolTipCtrl* pToolTip)
    : CLayoutItem(pDlg, nID, wFlags), m_pDlg(pDlg), m_nTipID(nTipID), m_pToolTip(pToolTip),
      m_bRectTool(false) {
    // isEnabledTo with the parent tests the control's own state, so a dialog that is disabled as a
    // whole does not turn its controls into rectangle tools.
    if (m_hWndCtrl != nullptr) {
        m_bRectTool =
            !m_hWndCtrl->isEnabledTo(m_hWndCtrl->parentWidget()) ||
            ClassNameOf(m_hWndCtrl).compare(QStringLiteral("static"), Qt::CaseInsensitive) == 0;
    }
    if (CanHaveTool()) {
        AddTool();
    }
}

bool CTipLayoutItem::CanHaveTool() const {
    return m_pToolTip != nullptr && m_nTipID != kNoTip && m_hWndCtrl != nullptr;
}

bool CTipLayoutItem::HasTool() const {
    if (!CanHaveTool()) {
        return false;
    }
    // Asks the tool-tip control instead of keeping a flag, so the answer stays right after that
    // control has dropped its tools.
    CToolTipCtrl::CToolInfo info;
    if (m_bRectTool) {
        return m_pToolTip->GetToolInfo(info, m_pDlg->GetClientWidget(),
                                       static_cast<uintptr_t>(m_nID));
    }
    return m_pToolTip->GetToolInfo(info, m_hWndCtrl);
}

void CTipLayoutItem::AddTool() {
    if (!CanHaveTool() || HasTool()) {
        return;
    }
    // A rectangle tool is known by the client widget and m_nID, so the ID must be non-zero and
    // unique among the dialog's rectangle tools. The rectangle is read afresh, which places a tool
    // correctly when its control moved while hidden.
    if (m_bRectTool) {
        const RECT rc = m_pDlg->GetControlRect(m_hWndCtrl);
        m_pToolTip->AddTool(m_pDlg->GetClientWidget(), m_nTipID, &rc,
                            static_cast<uintptr_t>(m_nID));
    } else {
        m_pToolTip->AddTool(m_hWndCtrl, m_nTipID);
    }
}

void CTipLayoutItem::RemoveTool() {
    if (!HasTool()) {
        return;
    }
    if (m_bRectTool) {
        m_pToolTip->DelTool(m_pDlg->GetClientWidget(), static_cast<uintptr_t>(m_nID));
    } else {
        m_pToolTip->DelTool(m_hWndCtrl);
    }
}

bool CTipLayoutItem::Reposition(int cxRef, int cyRef, int cxNew, int cyNew) {
    if (!CLayoutItem::Reposition(cxRef, cyRef, cxNew, cyNew)) {
        return false;
    }
    // Comes after the base has moved the control, because GetControlRect must give the new place.
    // For a hidden control no tool is found and the call has no effect.
    if (CanHaveTool() && m_bRectTool) {
        m_pToolTip->SetToolRect(m_pDlg->GetClientWidget(), static_cast<uintptr_t>(m_nID),
                                m_pDlg->GetControlRect(m_hWndCtrl));
    }
    return true;
}

bool CTipLayoutItem::Show(int nCmdShow) {
    if (nCmdShow != SW_HIDE) {
        AddTool();
    } else {
        RemoveTool();
    }
    return CLayoutItem::Show(nCmdShow);
}

// Leaves m_bRectTool as it is: changing it while a tool is registered would make RemoveTool look
// for the wrong identity.
bool CTipLayoutItem::Enable(bool bEnable) {
    return CLayoutItem::Enable(bEnable);
}
