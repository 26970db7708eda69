#include "CMessageQueue.h"

bool CMessageQueue::PostThreadMessage(uint32_t, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back({nMsg, wParam, lParam});
    }
    m_cond.notify_one();
    return true;
}

std::optional<CMessageQueue::CMessage> CMessageQueue::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cond.wait_for(lock, timeout, [this] { return !m_messages.empty(); })) {
        return std::nullopt;
    }
    CMessage message = m_messages.front();
    m_messages.pop_front();
    return message;
}
