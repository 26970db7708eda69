#pragma once

#include "dialogs/CLayoutItem.h"

class CToolTipCtrl;

// A layout item that may carry a tool tip. Static and disabled controls get
// no mouse events of their own, so their tool is a rectangle on the dialog
// (kept in step with the control by Reposition); other controls get a tool
// for their window. Show adds or removes the tool, so a hidden control never
// shows a tip.
class CTipLayoutItem final : public CLayoutItem {
public:
    static constexpr uint32_t kNoTip = 0xFFFFFFFFu;

    // Registers the control's tool when a tool-tip control and a tip are given.
    CTipLayoutItem(CDialog* pDlg, int nID, uint16_t wFlags, uint32_t nTipID,
                   CToolTipCtrl* pToolTip);
    ~CTipLayoutItem() = default;

    bool Reposition(int cxRef, int cyRef, int cxNew, int cyNew) override;
    bool Show(int nCmdShow) override;
    bool Enable(bool bEnable) override;

    // Whether the control's tool is registered with the tool-tip control.
    bool HasTool() const;

    CDialog* m_pDlg;
    uint32_t m_nTipID;
    CToolTipCtrl* m_pToolTip;
    bool m_bRectTool;

private:
    // A tool exists only with a tool-tip control, a tip and a control.
    bool CanHaveTool() const;
    void AddTool();
    void RemoveTool();
};
