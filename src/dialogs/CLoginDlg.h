#pragma once

#include "platform/ui/CDialog.h"

#include <string>

// The modal login dialog (template 170) that a server asks for: user,
// domain and password, the server's name in the caption. On OK the login
// goes to the network layer (GetNetworkAccess().SetLogin) for the server;
// the password is kept nowhere else: not in a field, not in the settings,
// and its edit is emptied when the dialog closes, whichever way.
//
// Use: construct with the server ("server", no separators), set m_strUser
// and m_strDomain to offer them, DoModal; after IDOK the login is set and
// m_strUser and m_strDomain hold what was typed; after IDCANCEL nothing
// was set.
class CLoginDlg : public CDialog {
public:
    explicit CLoginDlg(const std::string& strServer, QWidget* pParent = nullptr);

    const std::string& GetServer() const { return m_strServer; }

    std::string m_strUser;
    std::string m_strDomain;
    // The server refused the last login given for it: the dialog says so.
    bool m_bRefused = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    QWidget* CreateControl(const CControlTemplate& control, QWidget* pParent) override;

private:
    // Empties the password edit.
    void ForgetPassword();

    std::string m_strServer;
};
