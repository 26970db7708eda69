#pragma once

#include "platform/ui/CDialog.h"

#include <string>

// The program's own modal About box (template 100): title, version, rights
// notice, and, taken once when it opens, the machine's total and available
// physical memory. This platform has no figures of free system resources,
// so those two fields read "?? %".
//
// Use: CAboutDlg(pParent).DoModal(); the result is not used.
class CAboutDlg : public CDialog {
public:
    // The figures come from the meminfo file strMemInfo (another one only in
    // tests).
    explicit CAboutDlg(QWidget* pParent = nullptr, const std::string& strMemInfo = "/proc/meminfo");

protected:
    bool OnInitDialog() override;

private:
    // The number in front of the field's unit.
    void ShowResourcePercent(int nId);
    void ShowMemory();

    std::string m_strMemInfo;
};
