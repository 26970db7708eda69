#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM and SIGHUP as requests to end the program. The handler does no
// work: it writes one byte into a pipe of its own, and a QSocketNotifier on
// the pipe's other end calls fnQuit on the thread that made this object, in
// its event loop (also a nested modal one). A second signal before the
// process has ended ends it at once, by the signal's default action. A
// signal ignored when the object is made (as nohup leaves SIGHUP) stays
// ignored. One object at a time; its destructor gives both signals the
// actions they had before.
class CQuitSignals : public QObject {
public:
    explicit CQuitSignals(std::function<void()> fnQuit);
    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;
    ~CQuitSignals() override;

    // False when the pipe or the handlers could not be set up: then the
    // signals keep their default action.
    bool IsInstalled() const { return m_pNotifier != nullptr; }

private:
    void OnReadable();

    std::function<void()> m_fnQuit;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
