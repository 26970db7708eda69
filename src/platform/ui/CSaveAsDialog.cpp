#include "platform/ui/CSaveAsDialog.h"

#include "platform/Win32Types.h"
#include "platform/ui/CReturnFocus.h"

#include <QFile>
#include <QFileDialog>
#include <algorithm>

CSaveAsDialog::CSaveAsDialog(QWidget* pOwner, const std::string& strFilter)
    : m_pOwner(pOwner), m_filters(NameFilters(strFilter)) {}

int CSaveAsDialog::DoModal() {
    const CReturnFocus returnFocus(m_pOwner);
    QFileDialog dlg(m_pOwner);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(m_filters);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return IDCANCEL;
    }
    m_strPathName = QFile::encodeName(dlg.selectedFiles().front()).toStdString();
    return IDOK;
}

QStringList CSaveAsDialog::NameFilters(const std::string& strFilter) {
    QStringList filters;
    size_t nAt = 0;
    for (;;) {
        const size_t nDescEnd = strFilter.find('|', nAt);
        if (nDescEnd == std::string::npos || nDescEnd == nAt) {
            break;
        }
        const size_t nPatternEnd = strFilter.find('|', nDescEnd + 1);
        const std::string strDesc = strFilter.substr(nAt, nDescEnd - nAt);
        std::string strPattern = strFilter.substr(nDescEnd + 1, nPatternEnd == std::string::npos
                                                                    ? std::string::npos
                                                                    : nPatternEnd - nDescEnd - 1);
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
