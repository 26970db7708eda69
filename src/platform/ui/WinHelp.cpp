#include "platform/ui/WinHelp.h"

#include "platform/Win32Types.h"
#include "platform/ui/CHelpWindow.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/MessageBox.h"

#include <QPointer>
#include <QWidget>

namespace {

// The program's one help window while it exists; closing it only hides it,
// so that the next call shows the same window again.
QPointer<CHelpWindow>& HelpWindow() {
    static QPointer<CHelpWindow> pWindow;
    return pWindow;
}

bool ShowContents(QWidget* pOwner, const std::string& strHelpFile, const std::string& strNote) {
    QString strHtml;
    std::string strError;
    if (!CHelpWindow::ReadHelpFile(strHelpFile, strHtml, strError)) {
        std::string strCaption;
        if (pOwner != nullptr) {
            strCaption = pOwner->window()->windowTitle().toStdString();
        }
        MessageBox(pOwner,
                   "The help file could not be opened:\n\n" +
                       DisplayPath(strHelpFile).toStdString() + "\n\n" + strError + ".",
                   strCaption.empty() ? "Help" : strCaption, MB_OK | MB_ICONSTOP);
        return false;
    }
    QPointer<CHelpWindow>& pWindow = HelpWindow();
    if (pWindow == nullptr) {
        // Owned by the owner's window, or, without one, kept until
        // HELP_QUIT.
        pWindow = new CHelpWindow(pOwner);
    }
    pWindow->SetDocument(strHelpFile, strHtml);
    if (!strNote.empty()) {
        pWindow->InsertNote(QString::fromStdString(strNote));
    }
    pWindow->ShowContents();
    return true;
}

} // namespace

bool WinHelp(QWidget* pOwner, const std::string& strHelpFile, unsigned nCommand,
             const std::string& strNote) {
    switch (nCommand) {
    case HELP_CONTENTS: // also HELP_INDEX, the same command
        return ShowContents(pOwner, strHelpFile, strNote);
    case HELP_QUIT:
        if (CHelpWindow* pWindow = HelpWindow()) {
            HelpWindow() = nullptr;
            pWindow->hide();
            pWindow->deleteLater();
        }
        return true;
    default:
        return false;
    }
}
