#pragma once

#include "platform/ui/CDialog.h"

// The program's own modal About box (template 100): title, version, rights
// notice, and, taken once when it opens, the machine's total and available
// physical memory. This platform has no figures of free system resources,
// so those two fields read "?? %".
//
// Use: CAboutDlg(pParent).DoModal(); the result is not used.
class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    // The number in front of the field's unit.
    void ShowResourcePercent(int nId);
    void ShowMemory();
};
