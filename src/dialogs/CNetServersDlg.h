#pragma once

#include "platform/ui/CDialog.h"

#include <string>

class QPlainTextEdit;

// The modal dialog "Network Servers" (template 171): the servers the user
// names, listed in Network Computers besides the ones the network
// announces, edited one a line. OK refuses a bad name with a message that
// names it, and stays open.
//
// Use: set m_strServers (the text of the setting NetServers), DoModal; after
// IDOK m_strServers holds the names typed, in the setting's form (commas
// between them, no blanks around them); after IDCANCEL ignore it.
class CNetServersDlg : public CDialog {
public:
    explicit CNetServersDlg(QWidget* pParent = nullptr);

    std::string m_strServers;

    QPlainTextEdit* GetEdit() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const CControlTemplate& control, QWidget* pParent) override;
};
