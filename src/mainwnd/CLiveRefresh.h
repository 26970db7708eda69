#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>

class CTormavenDlg;

// The main window's view of a calculation as it runs: the list, the chart
// and the status panel refreshed from what has been totalled so far once no
// other refresh came for kInterval (a start folder with one huge sub-folder
// sends few progress messages), and, once it has ended, the time it took as
// the second line of the Start button's tip. Everything runs on the window's
// thread.
class CLiveRefresh {
public:
    static constexpr std::chrono::milliseconds kInterval{250};

    explicit CLiveRefresh(CTormavenDlg& dlg);
    CLiveRefresh(const CLiveRefresh&) = delete;
    CLiveRefresh& operator=(const CLiveRefresh&) = delete;

    // A calculation (or a sub-folder's recalculation) started.
    void OnStarted();
    // The window refreshed its list: the next live refresh waits a whole
    // interval from now.
    void OnRefreshed();
    // The calculation ended, done or stopped: no more live refreshes, and the
    // tip tells its time.
    void OnEnded();
    // The calculation was dropped before its end: no more live refreshes; the
    // tip keeps the last calculation that ended.
    void OnDiscarded();

private:
    void OnTick();

    CTormavenDlg& m_dlg;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
