/*
 * Moves values between a dialog's buttons and its int fields, one control or group a call, in the
 * direction m_bSaveAndValidate gives.
 */
#include "platform/ui/CDataExchange.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CRadioButton.h"

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    if (pDX->m_bSaveAndValidate) {
        value = pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC) == BST_CHECKED ? 1 : 0;
    } else {
        pDX->m_pDlgWnd->CheckDlgButton(nIDC, value != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    auto* pFirst = dynamic_cast<CRadioButton*>(pDX->m_pDlgWnd->GetDlgItem(nIDC));
    // When the id is missing or names no radio button, value keeps what it held.
    if (pFirst == nullptr) {
        return;
    }
    const std::vector<CRadioButton*>& group = pFirst->GetGroup();
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                value = static_cast<int>(i);
                break;
            }
        }
    } else {
        for (size_t i = 0; i < group.size(); ++i) {
            // With value 1 in a group of three, button 1 is checked and 0 and 2 are cleared.
            group[i]->setChecked(static_cast<int>(i) == value);
        }
    }
}
