/*
 * Fills the About box when it opens by putting each figure in front of the unit that the field
 * already holds. Each field may be filled only once, since a second run would put another figure
 * before the first.
 */
#include "dialogs/CAboutDlg.h"

#include "listchart/NumberFormat.h"
#include "platform/MemoryStatus.h"
#include "res/ResourceIds.h"

CAboutDlg::CAboutDlg(QWidget* pParent, const std::string& strMemInfo)
    : CDialog(IDD_ABOUTBOX, pParent), m_strMemInfo(strMemInfo) {}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowResourcePercent(IDC_GDI_RESOURCES);
    ShowResourcePercent(IDC_USER_RESOURCES);
    ShowMemory();
    return true;
}

void CAboutDlg::ShowResourcePercent(int nId) {
    // No component of this platform reports free GDI or USER resources.
    SetDlgItemText(nId, "??" + GetDlgItemText(nId));
}

void CAboutDlg::ShowMemory() {
    MEMORYSTATUSEX status;
    GlobalMemoryStatusEx(&status, m_strMemInfo);
    char szNumber[FORMAT_NUMBER64_BUFFER_SIZE];
    // The shift by 10 turns bytes into units of 1024: 8589934592 becomes 8388608. Both fields can
    // share szNumber because the digits are copied into a string before the next call.
    SetDlgItemText(IDC_TOTAL_PHYS,
                   std::string(FormatNumber64(status.ullTotalPhys >> 10, szNumber, true)) +
                       GetDlgItemText(IDC_TOTAL_PHYS));
    SetDlgItemText(IDC_AVAIL_PHYS,
                   std::string(FormatNumber64(status.ullAvailPhys >> 10, szNumber, true)) +
                       GetDlgItemText(IDC_AVAIL_PHYS));
}
