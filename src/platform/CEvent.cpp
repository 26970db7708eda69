/*
 * A flag under a mutex, paired with a condition variable: Set raises it and wakes the waiters, and
 * it stays up until Reset.
 */
#include "platform/CEvent.h"

void CEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled = true;
    }
    m_cond.notify_all();
}

void CEvent::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSignalled = false;
}

void CEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before sleeping, so an earlier Set is not missed.
    m_cond.wait(lock, [this] { return m_bSignalled; });
}

bool CEvent::IsSet() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSignalled;
}
