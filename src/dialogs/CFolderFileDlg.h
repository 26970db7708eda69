#pragma once

#include <QFileDialog>
#include <string>

// The folder picker: Qt's own (not the desktop's native) file dialog in
// folder mode, showing folders only (hidden ones too), with the drives of
// the drive scan and the home folder in its side bar. DoModal returns IDOK
// with the chosen folder, or IDCANCEL.
class CFolderFileDlg : public QFileDialog {
public:
    explicit CFolderFileDlg(QWidget* pParent);

    // The folder the dialog opens in (ignored when it does not exist).
    void SetInitialDir(const std::string& strFolder);
    int DoModal();
    // The folder chosen, without a trailing "/" (except the root "/").
    std::string GetFolderPath() const { return m_strFolder; }

    // The side bar's places: the drives, then the home folder.
    static QList<QUrl> PlacesToStartFrom();

private:
    std::string m_strFolder;
};
