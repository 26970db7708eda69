#include "platform/ui/COpenFileDialog.h"

#include "platform/Win32Types.h"
#include "platform/ui/CReturnFocus.h"
#include "platform/ui/CSaveAsDialog.h"

#include <QFile>
#include <QFileDialog>

COpenFileDialog::COpenFileDialog(QWidget* pOwner, const std::string& strFilter)
    : m_pOwner(pOwner), m_filters(CSaveAsDialog::NameFilters(strFilter)) {}

int COpenFileDialog::DoModal() {
    const CReturnFocus returnFocus(m_pOwner);
    QFileDialog dlg(m_pOwner);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(m_filters);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return IDCANCEL;
    }
    m_strPathName = QFile::encodeName(dlg.selectedFiles().front()).toStdString();
    return IDOK;
}
