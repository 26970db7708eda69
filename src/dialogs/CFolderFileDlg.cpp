#include "dialogs/CFolderFileDlg.h"

#include "platform/Win32Types.h"

#include <QDir>

namespace {

constexpr const char* kCaption = "Select A Folder To Start From";

} // namespace

CFolderFileDlg::CFolderFileDlg(QWidget* pParent) : QFileDialog(pParent, kCaption) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setOption(QFileDialog::ReadOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
}

void CFolderFileDlg::SetInitialDir(const std::string& strFolder) {
    const QString strDir = QString::fromStdString(strFolder);
    if (!strDir.isEmpty() && QDir(strDir).exists()) {
        setDirectory(strDir);
    }
}

int CFolderFileDlg::DoModal() {
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) {
        return IDCANCEL;
    }
    std::string strFolder = QDir::cleanPath(selectedFiles().front()).toStdString();
    while (strFolder.size() > 1 && strFolder.ends_with('/')) {
        strFolder.pop_back();
    }
    m_strFolder = strFolder;
    return IDOK;
}
