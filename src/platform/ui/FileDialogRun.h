#pragma once

#include <QFileDialog>
#include <QStringList>
#include <string>

class QWidget;

// Runs Qt's own file dialog (never the desktop's) modally over its owner,
// offering filters: with AcceptSave any name (a file that exists is asked
// about first), with AcceptOpen one file that exists. The owner takes the
// keys back when it closes. IDOK with the chosen file in strPathName as the
// file system names it, or IDCANCEL with strPathName untouched.
int RunFileDialog(QWidget* pOwner, const QStringList& filters, QFileDialog::AcceptMode mode,
                  std::string& strPathName);
