/*
 * Sets up one QFileDialog for opening or saving, runs it modally and turns the outcome into IDOK
 * or IDCANCEL.
 */
#include "platform/ui/FileDialogRun.h"

#include "platform/Win32Types.h"
#include "platform/ui/CReturnFocus.h"

#include <QFile>

int RunFileDialog(QWidget* pOwner, const QStringList& filters, QFileDialog::AcceptMode mode,
                  std::string& strPathName) {
    // Declared before the dialog and so destroyed after it: the owner is activated only once the
    // dialog is gone.
    const CReturnFocus returnFocus(pOwner);
    QFileDialog dlg(pOwner);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(mode);
    dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
    dlg.setNameFilters(filters);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return IDCANCEL;
    }
    strPathName = QFile::encodeName(dlg.selectedFiles().front()).toStdString();
    return IDOK;
}
