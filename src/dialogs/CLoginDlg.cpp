/*
 * Runs the login prompt for one server. The offered user and domain are copied into the edits when
 * the dialog opens, and OK copies them back and hands them with the password to the network layer.
 * The password goes from its edit through one local login object and into no member. Both OnOK and
 * OnDestroy empty the edit, so leaving without OK clears it too.
 */
#include "dialogs/CLoginDlg.h"

#include "platform/FormatMessage.h"
#include "platform/NetworkAccess.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

CLoginDlg::CLoginDlg(const std::string& strServer, QWidget* pParent)
    : CDialog(IDD_LOGIN, pParent), m_strServer(strServer) {}

QWidget* CLoginDlg::CreateControl(const CControlTemplate& control, QWidget* pParent) {
    QWidget* pWidget = CDialog::CreateControl(control, pParent);
    if (control.nId == IDC_LOGIN_PASSWORD) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
            // No echo, and nothing the input method may remember.
            pEdit->setEchoMode(QLineEdit::Password);
        }
    }
    return pWidget;
}

bool CLoginDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(FormatMessage(GetResourceString(IDS_LOGIN_CAPTION), {m_strServer}));
    SetDlgItemText(IDC_LOGIN_USER, m_strUser);
    SetDlgItemText(IDC_LOGIN_DOMAIN, m_strDomain);
    if (QLabel* pRefused = qobject_cast<QLabel*>(GetDlgItem(IDC_LOGIN_REFUSED))) {
        pRefused->setWordWrap(true);
        pRefused->setText(m_bRefused ? QString::fromStdString(GetResourceString(IDS_LOGIN_REFUSED))
                                     : QString());
    }
    // The password is what is missing when the user is offered.
    if (QWidget* pFirst = GetDlgItem(m_strUser.empty() ? IDC_LOGIN_USER : IDC_LOGIN_PASSWORD)) {
        pFirst->setFocus();
    }
    return true;
}

void CLoginDlg::OnOK() {
    m_strUser = GetDlgItemText(IDC_LOGIN_USER);
    m_strDomain = GetDlgItemText(IDC_LOGIN_DOMAIN);
    CNetworkLogin login{m_strUser, m_strDomain, GetDlgItemText(IDC_LOGIN_PASSWORD)};
    // Emptied before SetLogin runs, so the edit no longer holds the password while the network
    // layer takes the login.
    ForgetPassword();
    GetNetworkAccess().SetLogin(m_strServer, login);
    // The characters are overwritten first because clear() alone only sets the length to zero and
    // need not touch the buffer.
    std::ranges::fill(login.strPassword, '\0');
    login.strPassword.clear();
    EndDialog(IDOK);
}

void CLoginDlg::OnDestroy() {
    ForgetPassword();
    CDialog::OnDestroy();
}

// Runs twice after OK, the second time on an edit already empty; without the edit it does nothing.
void CLoginDlg::ForgetPassword() {
    if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_LOGIN_PASSWORD))) {
        // Setting the text also clears the undo history, which would keep
        // the password.
        pEdit->setText(QString());
    }
}
