#include "platform/ui/CReturnFocus.h"

#include <QApplication>
#include <QWidget>

CReturnFocus::CReturnFocus(QWidget* pOwner)
    : m_pWindow(pOwner != nullptr ? pOwner->window() : nullptr) {}

CReturnFocus::~CReturnFocus() {
    if (m_pWindow == nullptr || !m_pWindow->isVisible()) {
        return;
    }
    // A window still blocked by another modal one gets the keys when that
    // one closes.
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal != nullptr && pModal != m_pWindow) {
        return;
    }
    m_pWindow->activateWindow();
}
