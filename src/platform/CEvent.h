#pragma once

#include <condition_variable>
#include <mutex>

// A manual-reset event: once set it stays signalled until reset, and every
// waiter is released.
class CEvent {
public:
    void Set();
    void Reset();
    // Waits without a time limit until the event is set.
    void Wait();
    // True when the event is set (a wait with zero timeout).
    bool IsSet();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bSignalled = false;
};
