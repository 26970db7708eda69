#pragma once

#include <QWidget>

class IOwnerDraw;

// An owner-drawn push button that is disabled: it takes no clicks and no
// focus, and every paint hands the whole control to its owner's
// IOwnerDraw::OnDrawItem (CtlType ODT_BUTTON, rcItem the widget's rectangle,
// hDC the painter of the paint).
class COwnerDrawButton : public QWidget {
public:
    COwnerDrawButton(int nID, IOwnerDraw* pOwner, QWidget* pParent = nullptr);

    int GetDlgCtrlID() const { return m_nID; }
    IOwnerDraw* GetOwner() const { return m_pOwner; }
    void SetOwner(IOwnerDraw* pOwner) { m_pOwner = pOwner; }

protected:
    // Events run guarded: the owner's drawing runs inside them.
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    int m_nID;
    IOwnerDraw* m_pOwner; // borrowed
};
