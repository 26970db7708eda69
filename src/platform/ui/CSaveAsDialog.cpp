/*
 * Parses a bar-separated filter string into Qt name filters once, at construction, and keeps them
 * for DoModal, which leaves the dialog itself to RunFileDialog.
 */
#include "platform/ui/CSaveAsDialog.h"

#include "platform/ui/FileDialogRun.h"

#include <algorithm>

CSaveAsDialog::CSaveAsDialog(QWidget* pOwner, const std::string& strFilter)
    : m_pOwner(pOwner), m_filters(NameFilters(strFilter)) {}

int CSaveAsDialog::DoModal() {
    return RunFileDialog(m_pOwner, m_filters, QFileDialog::AcceptSave, m_strPathName);
}

QStringList CSaveAsDialog::NameFilters(const std::string& strFilter) {
    QStringList filters;
    size_t nAt = 0;
    for (;;) {
        const size_t nDescEnd = strFilter.find('|', nAt);
        // An empty description ends the list, as at the closing "||"; so does a description with
        // no bar after it, which is dropped.
        if (nDescEnd == std::string::npos || nDescEnd == nAt) {
            break;
        }
        const size_t nPatternEnd = strFilter.find('|', nDescEnd + 1);
        const std::string strDesc = strFilter.substr(nAt, nDescEnd - nAt);
        // The last pattern may run to the end of the string without a closing bar.
        std::string strPattern = strFilter.substr(nDescEnd + 1, nPatternEnd == std::string::npos
                                                                    ? std::string::npos
                                                                    : nPatternEnd - nDescEnd - 1);
        // Qt separates the patterns of one filter with blanks: "*.a;*.b" becomes "*.a *.b".
        std::replace(strPattern.begin(), strPattern.end(), ';', ' ');
        QString strEntry = QString::fromStdString(strDesc);
        if (!strDesc.ends_with("(" + strPattern + ")")) {
            strEntry += " (" + QString::fromStdString(strPattern) + ")";
        }
        filters.push_back(strEntry);
        if (nPatternEnd == std::string::npos) {
            break;
        }
        nAt = nPatternEnd + 1;
    }
    return filters;
}
