// Benchmark harness: starts the main window on a folder given on the
// command line, as the program does, and ends as soon as the calculation
// has finished and the final list is shown. Run it on a real (virtual)
// display; its wall time, set against tormaven-scan's on the same tree, is
// the cost of the window during a calculation.

#include "engine/CTotalUpThread.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/CQtThreadMessagePoster.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: window_until_done FOLDER\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    RegisterResources();
    CTormavenDlg dlg;
    CQtThreadMessagePoster poster(&dlg);
    SetThreadMessagePoster(&poster);
    dlg.m_strStartFolderArg = argv[1];
    dlg.m_bSound = 0;
    dlg.Create();
    // Done when the calculation has ended and the finishing message has put
    // the Start text back on the button.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        auto* pStart = static_cast<QPushButton*>(dlg.GetDlgItem(IDC_START));
        if (dlg.m_pCalc != nullptr && dlg.m_pCalc->HasEnded() && pStart->text() == "&Start...") {
            // exit, not quit: quit would close the window first.
            QCoreApplication::exit(0);
        }
    });
    timer.start(1);
    app.exec();
    const int nRows = static_cast<CListBoxCtrl*>(dlg.GetDlgItem(IDC_FOLDER_LIST))->GetCount();
    std::printf("%d rows\n", nRows);
    SetThreadMessagePoster(nullptr);
    return nRows > 0 ? 0 : 1;
}
