/*
 * Passes a calculation's messages to the waiting thread through two slots under one mutex, a
 * progress flag and the end message, and Wait empties one slot a call.
 */
#include "tools/CMessageQueue.h"

#include "engine/TotalUpMessages.h"

#include <utility>

bool CMessageQueue::PostThreadMessage(uint32_t, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    if (nMsg == WM_TOTALUP_PROGRESS) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bProgress = true;
        return true;
    }
    if (nMsg != WM_TOTALUP_FINISHED) {
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = CMessage{nMsg, wParam, lParam};
    }
    m_cond.notify_one();
    return true;
}

std::optional<CMessageQueue::CMessage> CMessageQueue::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested once more at the timeout, so progress posted without a notify is
    // returned then.
    if (!m_cond.wait_for(lock, timeout, [this] { return m_bProgress || m_finished; })) {
        return std::nullopt;
    }
    if (m_bProgress) {
        m_bProgress = false;
        return CMessage{WM_TOTALUP_PROGRESS, 0, 0};
    }
    return std::exchange(m_finished, std::nullopt);
}
