#include "app/CQuitSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP};

// The pipe's ends; -1 while no object exists.
int g_fdRead = -1;
int g_fdWrite = -1;
// A quit signal has arrived already.
volatile std::sig_atomic_t g_bReceived = 0;

void OnQuitSignal(int nSignal) {
    if (g_bReceived != 0) {
        // The second one: the default action, as soon as this handler
        // returns (the signal is blocked while it runs).
        std::signal(nSignal, SIG_DFL);
        std::raise(nSignal);
        return;
    }
    g_bReceived = 1;
    const int nSavedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t n = ::write(g_fdWrite, &byte, 1);
    errno = nSavedErrno;
}

// The actions the signals had before; a signal ignored then (nohup) stays
// ignored.
struct sigaction g_previous[std::size(kQuitSignals)];

void InstallHandler() {
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Neither signal interrupts the handler of the other.
    for (const int nSignal : kQuitSignals) {
        sigaddset(&action.sa_mask, nSignal);
    }
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
        ::sigaction(kQuitSignals[i], nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler != SIG_IGN) {
            ::sigaction(kQuitSignals[i], &action, nullptr);
        }
    }
}

void RestoreHandlers() {
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
        ::sigaction(kQuitSignals[i], &g_previous[i], nullptr);
    }
}

} // namespace

CQuitSignals::CQuitSignals(std::function<void()> fnQuit) : m_fnQuit(std::move(fnQuit)) {
    int fds[2];
    if (g_fdRead >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_fdRead = fds[0];
    g_fdWrite = fds[1];
    g_bReceived = 0;
    m_pNotifier = std::make_unique<QSocketNotifier>(g_fdRead, QSocketNotifier::Read);
    connect(m_pNotifier.get(), &QSocketNotifier::activated, this, &CQuitSignals::OnReadable);
    InstallHandler();
}

CQuitSignals::~CQuitSignals() {
    if (m_pNotifier == nullptr) {
        return;
    }
    RestoreHandlers();
    m_pNotifier.reset();
    ::close(g_fdRead);
    ::close(g_fdWrite);
    g_fdRead = g_fdWrite = -1;
}

void CQuitSignals::OnReadable() {
    char buf[16];
    while (::read(g_fdRead, buf, sizeof buf) > 0) {
    }
    if (m_fnQuit) {
        m_fnQuit();
    }
}
