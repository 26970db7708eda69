#pragma once

#include <QApplication>
#include <QTest>
#include <chrono>

// Runs the event loop until fnDone holds, for nTimeout at the most; false
// when the time ran out, which the caller asserts so that a test never goes
// on as if what it waited for had happened.
template <typename Fn>
[[nodiscard]] bool WaitUntil(Fn fnDone,
                             std::chrono::milliseconds nTimeout = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + nTimeout;
    for (;;) {
        QApplication::processEvents();
        if (fnDone()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        QTest::qWait(5);
    }
}
