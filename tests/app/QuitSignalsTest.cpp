#include "app/CQuitSignals.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the event loop until the callback has run, for ten seconds at most.
bool WaitForCalls(const int& nCalls, int nWanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (nCalls < nWanted && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return nCalls >= nWanted;
}

void (*HandlerOf(int nSignal))(int) {
    struct sigaction action = {};
    ::sigaction(nSignal, nullptr, &action);
    return action.sa_handler;
}

// Each signal reaches the callback in the event loop, not in the handler,
// and the process goes on; once the object is gone the signals have their
// actions of before again. A signal ignored before (nohup) stays ignored.
TEST(QuitSignals, EachSignalCallsBackInTheEventLoop) {
    for (const int nSignal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(nSignal);
        const std::optional<std::string> result = RunInChild([nSignal]() -> std::string {
            int argc = 1;
            char szName[] = "test";
            char* argv[] = {szName, nullptr};
            QCoreApplication app(argc, argv);
            int nCalls = 0;
            {
                CQuitSignals quitSignals([&] { ++nCalls; });
                if (!quitSignals.IsInstalled()) {
                    return "not installed";
                }
                std::raise(nSignal);
                if (nCalls != 0) {
                    return "called in the handler";
                }
                if (!WaitForCalls(nCalls, 1)) {
                    return "no call";
                }
            }
            if (HandlerOf(SIGTERM) != SIG_DFL || HandlerOf(SIGHUP) != SIG_DFL) {
                return "not restored";
            }
            ::signal(SIGHUP, SIG_IGN);
            {
                CQuitSignals quitSignals([&] { ++nCalls; });
                if (HandlerOf(SIGHUP) != SIG_IGN || HandlerOf(SIGTERM) == SIG_DFL) {
                    return "an ignored SIGHUP was caught";
                }
            }
            if (HandlerOf(SIGHUP) != SIG_IGN || HandlerOf(SIGTERM) != SIG_DFL) {
                return "not restored after an ignored SIGHUP";
            }
            return "called " + std::to_string(nCalls);
        });
        EXPECT_EQ(result.value_or("the child failed"), "called 1");
    }
}

// A second signal before the first one's exit is done ends the process at
// once, by the signal itself, whatever the event loop is doing.
TEST(QuitSignals, ASecondSignalEndsAtOnce) {
    for (const auto& [nFirst, nSecond] :
         {std::pair{SIGTERM, SIGTERM}, std::pair{SIGHUP, SIGTERM}, std::pair{SIGTERM, SIGHUP}}) {
        SCOPED_TRACE(std::to_string(nFirst) + " " + std::to_string(nSecond));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int argc = 1;
            char szName[] = "test";
            char* argv[] = {szName, nullptr};
            QCoreApplication app(argc, argv);
            // The first signal's callback is a long exit.
            CQuitSignals quitSignals([nSecond] {
                std::raise(nSecond);
                ::_exit(0);
            });
            std::raise(nFirst);
            int nNever = 0;
            WaitForCalls(nNever, 1);
            ::_exit(1);
        }
        int nStatus = 0;
        ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(nStatus)) << "exit status " << WEXITSTATUS(nStatus);
        EXPECT_EQ(WTERMSIG(nStatus), nSecond);
    }
}

} // namespace
