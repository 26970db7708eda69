#include "dialogs/CFolderFileDlg.h"

#include "platform/CMountTable.h"
#include "platform/DriveInfo.h"
#include "platform/Win32Types.h"

#include <QDir>
#include <QList>
#include <QUrl>

namespace {

constexpr const char* kCaption = "Select A Folder To Start From";

} // namespace

CFolderFileDlg::CFolderFileDlg(QWidget* pParent) : QFileDialog(pParent, kCaption) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setOption(QFileDialog::ReadOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Hidden folders take space like any other.
    setFilter(filter() | QDir::Hidden);
    setSidebarUrls(PlacesToStartFrom());
}

QList<QUrl> CFolderFileDlg::PlacesToStartFrom() {
    // The drives, as the drive scan finds them, then the home folder.
    QList<QUrl> places;
    for (const CMountTable::CEntry& drive : SelectDrives(CMountTable::Read())) {
        places << QUrl::fromLocalFile(QString::fromStdString(drive.strMountPoint));
    }
    places << QUrl::fromLocalFile(QDir::homePath());
    return places;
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
