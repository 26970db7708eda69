/*
 * Edits a list of server names as text, one name a line. The string in m_strServers is split into
 * lines when the dialog opens; on OK the text is split again, each name is checked and the names
 * are joined back. The member is written only after every name has passed, so a refused entry
 * leaves it as it was.
 */
#include "dialogs/CNetServersDlg.h"

#include "platform/FormatMessage.h"
#include "platform/ServerNames.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/MessageBox.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QPlainTextEdit>

CNetServersDlg::CNetServersDlg(QWidget* pParent) : CDialog(IDD_NET_SERVERS, pParent) {}

QWidget* CNetServersDlg::CreateControl(const CControlTemplate& control, QWidget* pParent) {
    // Only the list is made here; GetEdit relies on its type, since the cast there gives null for
    // another widget class.
    if (control.nId != IDC_NET_SERVERS) {
        return CDialog::CreateControl(control, pParent);
    }
    auto* pEdit = new QPlainTextEdit(pParent);
    // Tab leaves the list for the buttons, as in any other field.
    pEdit->setTabChangesFocus(true);
    pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return pEdit;
}

QPlainTextEdit* CNetServersDlg::GetEdit() const {
    return qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_NET_SERVERS));
}

bool CNetServersDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    std::string strLines;
    // Each name ends its own line: "a" and "b" become "a\nb\n", which leaves an empty last line
    // for typing another.
    for (const std::string& strName : SplitServerNames(m_strServers)) {
        strLines += strName + "\n";
    }
    if (QPlainTextEdit* pEdit = GetEdit()) {
        pEdit->setPlainText(QString::fromStdString(strLines));
        pEdit->setFocus();
    }
    return true;
}

void CNetServersDlg::OnOK() {
    QPlainTextEdit* pEdit = GetEdit();
    const std::vector<std::string> names =
        SplitServerNames(pEdit != nullptr ? pEdit->toPlainText().toStdString() : std::string());
    // The first bad name ends the check, so one message appears at a time and EndDialog is not
    // reached.
    for (const std::string& strName : names) {
        if (!IsServerName(strName)) {
            MessageBox(this,
                       FormatMessage(GetResourceString(IDS_BAD_SERVER_NAME),
                                     {DisplayName(strName).toStdString()}),
                       GetWindowText(), MB_ICONSTOP | MB_OK);
            if (pEdit != nullptr) {
                pEdit->setFocus();
            }
            return;
        }
    }
    m_strServers = JoinServerNames(names);
    EndDialog(IDOK);
}
