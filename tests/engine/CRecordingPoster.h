#pragma once

#include "platform/ThreadMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Records the thread messages of a calculation, in order, and can run a
// hook on the posting (worker) thread for each.
class CRecordingPoster : public IThreadMessagePoster {
public:
    struct CMessage {
        uint32_t nThreadId;
        uint32_t nMsg;
        uintptr_t wParam;
        intptr_t lParam;
    };

    CRecordingPoster() { SetThreadMessagePoster(this); }
    ~CRecordingPoster() override { SetThreadMessagePoster(nullptr); }

    bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam,
                           intptr_t lParam) override {
        if (m_hook) {
            m_hook(nMsg);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back({nThreadId, nMsg, wParam, lParam});
        }
        m_cond.notify_all();
        return true;
    }

    // Waits until a message nMsg has arrived; false after nTimeout without.
    bool WaitFor(uint32_t nMsg, std::chrono::milliseconds nTimeout = std::chrono::minutes(1)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, nTimeout, [&] {
            for (const CMessage& message : m_messages) {
                if (message.nMsg == nMsg) {
                    return true;
                }
            }
            return false;
        });
    }

    std::vector<CMessage> Messages() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

    // Set before the calculation starts.
    std::function<void(uint32_t)> m_hook;

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<CMessage> m_messages;
};
