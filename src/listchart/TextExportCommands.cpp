/*
 * Sends the text of the current folder's list to a file or to the clipboard. Both commands take it
 * from the list's export text and stop early unless the calculation has ended, saving silently and
 * copying with a beep. A failed save ends in one message box, whatever the error number was.
 */
#include "listchart/TextExportCommands.h"

#include "engine/CDirInfoThread.h"
#include "listchart/CExportText.h"
#include "listchart/CFolderList.h"
#include "platform/FileReplace.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CSaveAsDialog.h"
#include "platform/ui/CWaitCursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cerrno>
#include <new>
#include <string>

void SaveAsText(CDialog& owner, const CFolderList& list,
                const std::unique_ptr<CDirInfoThread>& pCalc) {
    if (pCalc == nullptr || !pCalc->HasEnded()) {
        return;
    }
    CSaveAsDialog dlg(&owner, GetResourceString(IDS_TEXT_FILTER));
    // The window may drop its calculation while the dialog is open; pCalc refers to the window's
    // own pointer, so this second test sees that.
    if (dlg.DoModal() != IDOK || pCalc == nullptr) {
        return;
    }
    // The file is replaced only once every line is written, so a failed
    // save leaves a file of that name as it was.
    int nError = 0;
    try {
        CWaitCursor wait;
        nError = SaveFileWith(dlg.GetPathName(), list.GetExportText().GetLines(pCalc->m_pCurrent));
    } catch (const std::bad_alloc&) {
        // Running out of memory while the lines are built is reported the same way as a failed
        // write.
        nError = ENOMEM;
    }
    if (nError != 0) {
        MessageBox(&owner, GetResourceString(IDS_FAILED_TO_OPEN), owner.GetWindowText(),
                   MB_ICONSTOP);
    }
}

void CopyAsText(const CFolderList& list, const std::unique_ptr<CDirInfoThread>& pCalc) {
    if (pCalc == nullptr || !pCalc->HasEnded()) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (pClipboard == nullptr) {
        return;
    }
    try {
        const std::string strText = list.GetExportText().GetText(pCalc->m_pCurrent);
        auto pData = std::make_unique<QMimeData>();
        // The bytes are handed over with their length, as they were built, without a conversion
        // through QString.
        pData->setData(QStringLiteral("text/plain"),
                       QByteArray(strText.data(), static_cast<qsizetype>(strText.size())));
        // The clipboard takes ownership, hence the release; until then pData frees the object if
        // something throws.
        pClipboard->setMimeData(pData.release());
    } catch (const std::bad_alloc&) {
        // Out of memory: the clipboard is left empty, without a message.
        pClipboard->clear();
    }
}
