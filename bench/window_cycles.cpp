// Benchmark harness: the main window calculates the folder given on the
// command line CYCLES times in a row, each new calculation discarding the
// last one's tree as Start does, and prints after each one has finished the
// window's resident size and the allocator's figures. With STOP_MS above 0
// each calculation is stopped that many milliseconds after its start
// instead of running to its end. Run it on a real (virtual) display.
//   window_cycles FOLDER CYCLES [STOP_MS]

#include "engine/CTotalUpThread.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/ui/CQtThreadMessagePoster.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

// How long after its worker has ended a calculation may still show Stop.
constexpr qint64 kDroppedEndMs = 2000;

// The window, with the start of a chosen folder open to the harness.
class CCyclingDlg : public CTormavenDlg {
public:
    // What Start does once the folder is chosen: the old calculation is
    // discarded and the new one started.
    void StartAgain(const std::string& strFolder) {
        DiscardCalculation();
        m_strDirName = strFolder;
        StartCalculationNow();
    }
};

long ResidentKB() {
    std::ifstream statm("/proc/self/statm");
    long nSize = 0;
    long nResident = 0;
    statm >> nSize >> nResident;
    return nResident * (::sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: window_cycles FOLDER CYCLES [STOP_MS]\n", stderr);
        return 2;
    }
    const std::string strFolder = argv[1];
    const int nCycles = std::atoi(argv[2]);
    const int nStopMs = argc == 4 ? std::atoi(argv[3]) : 0;
    QApplication app(argc, argv);
    RegisterResources();
    CCyclingDlg dlg;
    CQtThreadMessagePoster poster(&dlg);
    SetThreadMessagePoster(&poster);
    dlg.m_bSound = 0;
    dlg.Create();
    std::printf("cycle\trss_kb\tarena_kb\tin_use_kb\tfree_kb\n");
    int nCycle = 0;
    QElapsedTimer started;
    QElapsedTimer ended;
    auto startNext = [&] {
        ++nCycle;
        started.start();
        dlg.StartAgain(strFolder);
    };
    // A cycle ends when its calculation has ended and the finishing message
    // has put the Start text back on the button.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        if (dlg.m_pCalc == nullptr) {
            return;
        }
        if (nStopMs > 0 && !dlg.m_pCalc->HasEnded() && started.elapsed() >= nStopMs) {
            dlg.StopCalculation();
        }
        auto* pStart = static_cast<QPushButton*>(dlg.GetDlgItem(IDC_START));
        if (!dlg.m_pCalc->HasEnded()) {
            ended.invalidate();
            return;
        }
        if (pStart->text() != "&Start...") {
            // A finishing message handled before the worker had quite ended
            // is dropped, and the button goes on saying Stop: it is pressed,
            // as a user would.
            if (!ended.isValid()) {
                ended.start();
            } else if (ended.elapsed() > kDroppedEndMs) {
                std::fprintf(stderr, "cycle %d: the end was not shown; Stop pressed\n", nCycle);
                dlg.StopCalculation();
            }
            return;
        }
        ended.invalidate();
        const struct mallinfo2 info = ::mallinfo2();
        std::printf("%d\t%ld\t%zu\t%zu\t%zu\n", nCycle, ResidentKB(), info.arena / 1024,
                    info.uordblks / 1024, info.fordblks / 1024);
        std::fflush(stdout);
        if (nCycle == nCycles) {
            // exit, not quit: quit would close the window first.
            QCoreApplication::exit(0);
            return;
        }
        startNext();
    });
    timer.start(1);
    QTimer::singleShot(0, &app, startNext);
    app.exec();
    SetThreadMessagePoster(nullptr);
    return 0;
}
