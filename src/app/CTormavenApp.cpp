#include "app/CTormavenApp.h"

#include "engine/TotalUpMessages.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/ui/CMessageEvent.h"
#include "platform/ui/CQtThreadMessagePoster.h"
#include "platform/ui/GuardedHandler.h"
#include "res/Resources.h"

#include <cstdlib>

namespace {

// The decimal number after "/DelReg=": blanks skipped, an optional sign,
// digits up to the first non-digit; 0 without digits.
int ReadDelRegSwitch(const std::string& strCommandLine) {
    const size_t nPos = strCommandLine.find("/DelReg=");
    if (nPos == std::string::npos) {
        return 0;
    }
    return std::atoi(strCommandLine.c_str() + nPos + 8);
}

} // namespace

CTormavenApp::CTormavenApp(int& argc, char** argv)
    : QApplication(argc, argv), m_pPoster(std::make_unique<CQtThreadMessagePoster>(this)) {
    SetThreadMessagePoster(m_pPoster.get());
}

CTormavenApp::~CTormavenApp() {
    SetThreadMessagePoster(nullptr);
}

std::string CTormavenApp::CommandLine() const {
    std::string strLine;
    for (const QString& strArg : arguments()) {
        if (!strLine.empty()) {
            strLine += ' ';
        }
        strLine += strArg.toStdString();
    }
    return strLine;
}

bool CTormavenApp::InitInstance() {
    RegisterResources();
    const std::string strCommandLine = CommandLine();
    // A folder given as the first argument is calculated right away.
    std::string strStartFolder;
    const QStringList args = arguments();
    if (args.size() > 1 && !args[1].startsWith("/DelReg=") && args[1] != "/Uninstall") {
        strStartFolder = args[1].toStdString();
    }
    CTormavenDlg dlg;
    dlg.m_bDeleteSettings = ReadDelRegSwitch(strCommandLine);
    dlg.m_strStartFolderArg = strStartFolder;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}

bool CTormavenApp::event(QEvent* pEvent) {
    if (pEvent->type() == CMessageEvent::EventType()) {
        auto* pMessage = static_cast<CMessageEvent*>(pEvent);
        if ((pMessage->m_nMsg == WM_TOTALUP_FINISHED || pMessage->m_nMsg == WM_TOTALUP_PROGRESS) &&
            m_pMainWnd != nullptr) {
            RunGuarded([&] {
                m_pMainWnd->SendMessage(pMessage->m_nMsg, pMessage->m_wParam, pMessage->m_lParam);
            });
        }
        return true;
    }
    return QApplication::event(pEvent);
}
