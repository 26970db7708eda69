#pragma once

#include "dialogs/CLayoutArray.h"
#include "dialogs/CTipLayoutItem.h"
#include "dialogs/CToolTipCtrl.h"
#include "platform/ui/CDialog.h"

// A dialog base that re-lays its registered controls when it is resized,
// gives them tool tips, keeps a stored placement (show state, offset from
// the centred position, size growth) that callers fill before the dialog
// is shown and read afterwards, imposes its initial size as the minimum
// tracking size and paints a size grip in the lower right corner.
class CResizableDlg : public CDialog {
public:
    CResizableDlg(int nIDTemplate, QWidget* pParent = nullptr);
    ~CResizableDlg() override;

    // Registers control nID with anchor flags (LF_*) and a tip string
    // (CTipLayoutItem::kNoTip for none); the dialog owns the item.
    CTipLayoutItem* AddLayoutItem(int nID, uint16_t wFlags,
                                  uint32_t nTipID = CTipLayoutItem::kNoTip);
    // Show of the first item registered for nID; false when there is none.
    bool ShowLayoutControl(int nID, int nCmdShow);
    // Centres, clamps, sizes and shows the window from the stored placement.
    void RestorePlacement();
    SIZE GetMinTrackSize() const { return m_sizeMin; }
    // Sets the minimum tracking size, which is also the layout reference;
    // a smaller window is enlarged to it without a layout pass.
    void SetMinTrackSize(SIZE size);
    void MoveWindowNoLayout(const RECT& rcScreen, bool bRepaint = true);

    int GetLayoutCount() const { return m_layout.GetSize(); }
    CTipLayoutItem* GetLayoutItem(int i) const {
        return static_cast<CTipLayoutItem*>(m_layout.GetAt(i));
    }

    // Shifts rc into rcBounds without changing its size: left, then right,
    // then top, then bottom, so the right and bottom edges decide when rc
    // is larger than the bounds.
    static void ClampRectInto(RECT& rc, const RECT& rcBounds);
    // The top-left corner of (x, y, x + cx, y + cy) clamped into rcBounds.
    static POINT ClampPosition(int x, int y, int cx, int cy, const RECT& rcBounds);

protected:
    bool OnInitDialog() override;
    // A layout pass; may be called directly with (SIZE_RESTORED, 0, 0).
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnGetMinMaxInfo(MINMAXINFO* pInfo) override;
    // Draws the size grip after the default painting.
    void OnPaint(QPainter& painter) override;
    // Whether a point of the client area lies on the size grip.
    bool IsOnSizeGrip(const QPoint& ptClient) const;
    void OnDestroy() override;
    // Every event of the dialog's client area and its controls passes
    // here first; the base relays it to the tool-tip control. True consumes it.
    virtual bool PreTranslateMessage(QObject* pReceiver, QEvent* pEvent);

    // Switches the own non-client part while the controls and the stored
    // placement stay as they are: the reference size and the centred
    // rectangle follow the change of the non-client size.
    void SetOwnFrameKeepLayout(bool bOwn);

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

    SIZE m_sizeMin;
    CLayoutArray m_layout;
    CToolTipCtrl m_toolTip;
    bool m_bShowTips = false;
    bool m_bNoLayout = false;
    RECT m_rcCentered;

public:
    // The stored placement: 0 normal, 1 maximised, 2 minimised; the
    // window's top-left relative to the centred rectangle's; the normal
    // window's size minus the centred rectangle's.
    int m_nShowState = 0;
    POINT m_ptOffset;
    SIZE m_sizeGrow;

private:
    // A press on the size grip resizes the window; over it the cursor
    // shows so. True when the event was the grip's.
    bool HandleSizeGrip(const QEvent& event);
    void DeleteLayoutItems();
    void WatchEvents(QWidget* pWidget);
};
