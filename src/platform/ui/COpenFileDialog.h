#pragma once

#include <QStringList>
#include <string>

class QWidget;

// The open-file dialog beside the save-as one: Qt's own file dialog (never
// the desktop's), modal over its owner, for one file that exists, offering
// the filters of a filter string as CSaveAsDialog takes them.
class COpenFileDialog {
public:
    COpenFileDialog(QWidget* pOwner, const std::string& strFilter);

    // IDOK with a chosen file, or IDCANCEL.
    int DoModal();
    // The chosen file as the file system names it; empty until IDOK.
    const std::string& GetPathName() const { return m_strPathName; }

private:
    QWidget* m_pOwner;
    QStringList m_filters;
    std::string m_strPathName;
};
