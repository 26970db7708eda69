/*
 * A paint event fills the whole widget with the button-face colour first, then lends the same
 * painter to the dialog's OnPaint, which draws over it.
 */
#include "platform/ui/CDialogClient.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"

#include <QPainter>

CDialogClient::CDialogClient(CDialog* pDialog, QWidget* pParent)
    : QWidget(pParent), m_pDialog(pDialog) {}

void CDialogClient::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
    m_pDialog->OnPaint(painter);
}
