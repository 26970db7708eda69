#pragma once

#include <QWidget>

class CDialog;

// The client area of a CDialog: holds the controls, paints the dialog
// background and hands the rest of the painting to the dialog's OnPaint.
class CDialogClient : public QWidget {
public:
    CDialogClient(CDialog* pDialog, QWidget* pParent);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    CDialog* m_pDialog;
};
