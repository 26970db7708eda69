#include "platform/ui/CReturnFocus.h"

#include <QApplication>
#include <QWidget>

CReturnFocus::CReturnFocus(QWidget* pOwner)
    : m_pWindow(pOwner != nullptr ? pOwner->window() : nullptr),
      m_pFocus(m_pWindow != nullptr ? m_pWindow->focusWidget() : nullptr) {}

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
    if (m_pFocus != nullptr && m_pFocus->isVisible() && m_pFocus->isEnabled() &&
        m_pFocus->window() == m_pWindow) {
        m_pFocus->setFocus(Qt::ActiveWindowFocusReason);
    }
    m_pWindow->activateWindow();
}
