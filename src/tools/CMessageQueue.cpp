/*
 * Passes messages from posting threads to a waiting one through a deque under a mutex, merging
 * neighbouring progress messages on entry.
 */
#include "tools/CMessageQueue.h"

#include "engine/TotalUpMessages.h"

bool CMessageQueue::PostThreadMessage(uint32_t, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    const bool bProgress = nMsg == WM_TOTALUP_PROGRESS;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (bProgress && !m_messages.empty() && m_messages.back().nMsg == WM_TOTALUP_PROGRESS) {
            return true;
        }
        m_messages.push_back({nMsg, wParam, lParam});
    }
    if (!bProgress) {
        m_cond.notify_one();
    }
    return true;
}

std::optional<CMessageQueue::CMessage> CMessageQueue::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before sleeping, so a progress message queued without a notify is
    // returned at once by the next call.
    if (!m_cond.wait_for(lock, timeout, [this] { return !m_messages.empty(); })) {
        return std::nullopt;
    }
    CMessage message = m_messages.front();
    m_messages.pop_front();
    return message;
}
