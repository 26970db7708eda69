#include "app/CTormavenApp.h"

#include "app/CQuitSignals.h"
#include "app/StartArguments.h"
#include "app/Uninstaller.h"
#include "engine/TotalUpMessages.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/Win32Types.h"
#include "platform/ui/CMessageEvent.h"
#include "platform/ui/CQtThreadMessagePoster.h"
#include "platform/ui/GuardedHandler.h"
#include "res/ResourceIds.h"
#include "res/ResourceLanguage.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QDialog>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QSettings>
#include <QTimer>
#include <cstdio>

CTormavenApp::CTormavenApp(int& argc, char** argv)
    : QApplication(argc, argv), m_pPoster(std::make_unique<CQtThreadMessagePoster>(this)) {
    // The arguments Qt left, as bytes: a folder's name need not be UTF-8.
    for (int i = 0; i < argc; ++i) {
        m_args.emplace_back(argv[i]);
    }
    SetThreadMessagePoster(m_pPoster.get());
    // At logout the session manager first asks for the data to be kept.
    connect(this, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { EndAsAtExit(); });
    // The resource set follows the locale, for the uninstaller's question as for the window.
    SetResourceLanguage(LanguageFromLocale());
    if (GetResourceLanguage() == ResourceLanguage::Japanese &&
        m_qtTranslator.load(QStringLiteral("qtbase_ja"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&m_qtTranslator);
    }
    // Qt's file dialog keeps a history in a settings file of Qt's own in the
    // user's config folder, and has no switch against it: its settings go to
    // a place that cannot be written, so that nothing of it is left
    // anywhere, not even when the program is killed.
    const QString strQtSettings = QStringLiteral("/dev/null/qt");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, strQtSettings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, strQtSettings);
}

CTormavenApp::~CTormavenApp() {
    SetThreadMessagePoster(nullptr);
}

void CTormavenApp::EndAsAtExit() {
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal != nullptr && pModal != m_pMainWnd) {
        // Cancelled as Escape would; its caller goes on, may open another
        // one, and the main window ends once nothing is above it.
        RunGuarded([&] {
            if (auto* pDialog = qobject_cast<QDialog*>(pModal)) {
                pDialog->reject();
            } else {
                pModal->close();
            }
        });
        QTimer::singleShot(0, this, [this] { EndAsAtExit(); });
        return;
    }
    if (m_pMainWnd != nullptr) {
        RunGuarded([&] { m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_EXIT); });
    }
}

bool CTormavenApp::InitInstance() {
    const CStartArguments start = ReadStartArguments(m_args);
    if (!start.strError.empty()) {
        // Neither window nor uninstaller for arguments that mean something else.
        std::fputs(start.strError.c_str(), stderr);
        std::fputs(kStartUsage, stderr);
        m_nExitCode = kExitUsage;
        return false;
    }
    m_pQuitSignals = std::make_unique<CQuitSignals>([this] { EndAsAtExit(); });
    if (start.bUninstall) {
        // No main window in this mode: the question, the uninstall, and
        // on its failure the message. A package's files are the package
        // manager's to remove.
        if (!LeaveToPackageManager() && ConfirmUninstall() && !RunUninstall()) {
            ShowResourceMessage(IDS_UNABLE_TO_UNINSTALL, MB_ICONSTOP);
        }
        return false;
    }
    RegisterResources();
    CTormavenDlg dlg;
    dlg.m_bDeleteSettings = start.nDelReg;
    dlg.m_bLeaveTreeAtExit = true;
    // A folder given as an argument is calculated right away.
    dlg.m_strStartFolderArg = start.strFolder;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return false;
}

bool CTormavenApp::event(QEvent* pEvent) {
    // The session manager's "die" at the end of a logout, as any other
    // quit, is File > Exit; the process ends once the main window has.
    if (pEvent->type() == QEvent::Quit) {
        EndAsAtExit();
        return true;
    }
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
