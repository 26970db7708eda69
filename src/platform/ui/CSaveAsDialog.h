#pragma once

#include <QStringList>
#include <string>

class QWidget;

// The save-as dialog: Qt's own file dialog (never the desktop's), modal over
// its owner, offering the filters of a filter string in the form
// "Text files(*.txt)|*.txt|All files(*.*)|*.*||" (description and pattern
// pairs separated by bars), with no initial name and no default extension,
// so that a name typed without one is used as typed. Choosing a file that
// exists asks first whether to replace it. Qt keeps its dialog history in
// settings of its own: the application points those at a private folder.
class CSaveAsDialog {
public:
    CSaveAsDialog(QWidget* pOwner, const std::string& strFilter);

    // IDOK with a chosen file, or IDCANCEL.
    int DoModal();
    // The chosen file as the file system names it; empty until IDOK.
    const std::string& GetPathName() const { return m_strPathName; }

    // Qt's name filters for a filter string: "Text files(*.txt)" when the
    // description already ends with its pattern in parentheses, otherwise
    // the description followed by " (pattern)"; patterns separated by ";"
    // are separated by blanks.
    static QStringList NameFilters(const std::string& strFilter);

private:
    QWidget* m_pOwner;
    QStringList m_filters;
    std::string m_strPathName;
};
