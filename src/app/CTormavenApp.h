#pragma once

#include <QApplication>
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

class CDialog;
class CQtThreadMessagePoster;
class CQuitSignals;

// The application object: runs the main dialog modally as the program's
// only top-level window and hands it the calculation thread's two
// messages, which arrive as events posted to this object: each exactly
// once, in posting order, on the user-interface thread, also during nested
// modal loops. SIGTERM, SIGHUP and the session manager's requests (commit
// at logout, quit) end the program as File > Exit does.
class CTormavenApp : public QApplication {
public:
    CTormavenApp(int& argc, char** argv);
    ~CTormavenApp() override;

    // Start-up: runs the main window to its end; returns false, after
    // which the process ends.
    bool InitInstance();
    // The process's exit status once InitInstance has returned: 0, or
    // kExitUsage when the arguments were wrong.
    int GetExitCode() const { return m_nExitCode; }

    static constexpr int kExitUsage = 2;

    // The main window while it exists, or null.
    CDialog* m_pMainWnd = nullptr;

    // Ends the program as File > Exit does: the modal windows above the
    // main window are cancelled first, one by one, then the main window
    // gets the Exit command (settings written, calculation stopped).
    // Without a main window (the uninstaller's question), the open modal
    // windows are cancelled.
    void EndAsAtExit();

protected:
    bool event(QEvent* pEvent) override;

private:
    // The program's arguments, program path first, byte for byte.
    std::vector<std::string> m_args;
    int m_nExitCode = 0;

    // Posts the calculation's messages to this object.
    std::unique_ptr<CQtThreadMessagePoster> m_pPoster;

    // Qt's own texts (message box buttons, the file dialog) in the chosen set's language.
    QTranslator m_qtTranslator;

    // SIGTERM and SIGHUP, from InitInstance on.
    std::unique_ptr<CQuitSignals> m_pQuitSignals;
};
