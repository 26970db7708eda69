/*
 * Turns the filter string into name filters once, at construction; DoModal passes them to
 * RunFileDialog and returns its result.
 */
#include "platform/ui/COpenFileDialog.h"

#include "platform/ui/CSaveAsDialog.h"
#include "platform/ui/FileDialogRun.h"

COpenFileDialog::COpenFileDialog(QWidget* pOwner, const std::string& strFilter)
    : m_pOwner(pOwner), m_filters(CSaveAsDialog::NameFilters(strFilter)) {}

int COpenFileDialog::DoModal() {
    return RunFileDialog(m_pOwner, m_filters, QFileDialog::AcceptOpen, m_strPathName);
}
