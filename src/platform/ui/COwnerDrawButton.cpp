#include "platform/ui/COwnerDrawButton.h"

#include "platform/ui/GuardedHandler.h"

#include "platform/ui/OwnerDraw.h"

#include <QFont>
#include <QPainter>

COwnerDrawButton::COwnerDrawButton(int nID, IOwnerDraw* pOwner, QWidget* pParent)
    : QWidget(pParent), m_nID(nID), m_pOwner(pOwner) {
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
}

void COwnerDrawButton::paintEvent(QPaintEvent* /*pEvent*/) {
    if (m_pOwner == nullptr) {
        return;
    }
    QPainter painter(this);
    // The state of a fresh device context: black one-pixel pen, white brush,
    // the control's font, transparent text background, no antialiasing of
    // figures or text.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    QFont fontDC = font();
    fontDC.setStyleStrategy(QFont::NoAntialias); // the render hint alone is not honoured
    painter.setFont(fontDC);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);

    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = m_nID;
    dis.itemID = 0;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = isEnabled() ? 0 : ODS_DISABLED;
    dis.hwndItem = this;
    dis.hDC = &painter;
    dis.rcItem = RECT{0, 0, width(), height()};
    m_pOwner->OnDrawItem(m_nID, dis);
}

bool COwnerDrawButton::event(QEvent* pEvent) {
    bool bResult = true;
    RunGuarded([&] { bResult = QWidget::event(pEvent); });
    return bResult;
}
