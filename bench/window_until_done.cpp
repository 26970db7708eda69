// Benchmark harness: starts the main window on a folder given on the
// command line, as the program does, and ends as soon as the calculation
// has finished and the final list is shown. Run it on a real (virtual)
// display; its wall time, set against tormaven-scan's on the same tree, is
// the cost of the window during a calculation. Then it closes the window as
// File > Exit does and prints the wall-clock times (seconds since the epoch)
// of the final list and of the command that closes the window, so that the
// time from the closing to the end of the process can be taken too, and how
// often the list was painted before the final list (the refreshes at the
// progress messages and the live ones while no message came).

#include "engine/CTotalUpThread.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/CQtThreadMessagePoster.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {

// Counts the paints of a widget.
class CPaintCount : public QObject {
public:
    int m_nPaints = 0;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) {
            ++m_nPaints;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }
};

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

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
    dlg.m_bLeaveTreeAtExit = true;
    dlg.Create();
    CPaintCount paints;
    auto* pList = static_cast<CListBoxCtrl*>(dlg.GetDlgItem(IDC_FOLDER_LIST));
    pList->viewport()->installEventFilter(&paints);
    int nPaintsBeforeEnd = 0;
    // Done when the calculation has ended and the finishing message has put
    // the Start text back on the button.
    QTimer timer;
    int nRows = 0;
    double dDone = 0;
    double dClosed = 0;
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        auto* pStart = static_cast<QPushButton*>(dlg.GetDlgItem(IDC_START));
        if (dlg.m_pCalc != nullptr && dlg.m_pCalc->HasEnded() && pStart->text() == "&Start...") {
            dDone = WallSeconds();
            nRows = pList->GetCount();
            nPaintsBeforeEnd = paints.m_nPaints;
            pList->viewport()->removeEventFilter(&paints);
            timer.stop();
            dClosed = WallSeconds();
            dlg.SendMessage(WM_COMMAND, ID_APP_EXIT);
            // exit, not quit: quit would close the window again.
            QCoreApplication::exit(0);
        }
    });
    timer.start(1);
    app.exec();
    std::printf("%d rows\ndone %.6f\nclosed %.6f\npaints %d\n", nRows, dDone, dClosed,
                nPaintsBeforeEnd);
    std::fflush(stdout);
    SetThreadMessagePoster(nullptr);
    return nRows > 0 ? 0 : 1;
}
