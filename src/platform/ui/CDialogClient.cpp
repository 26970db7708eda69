#include "platform/ui/CDialogClient.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/SystemMetrics.h"

#include <QPainter>

CDialogClient::CDialogClient(CDialog* pDialog, QWidget* pParent)
    : QWidget(pParent), m_pDialog(pDialog) {}

void CDialogClient::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    painter.fillRect(rect(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    m_pDialog->OnPaint(painter);
}
