#pragma once

#include "platform/ThreadMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

// The thread messages of a calculation, queued for the tool's main thread,
// which takes the place of a window's message loop. Progress messages only
// say that the figures grew, so one queued is as good as many: a progress
// message behind another is dropped, and none wakes the main thread, which
// looks at least every time its wait times out. A folder with a hundred
// thousand sub-folders then costs no hundred thousand wake-ups.
class CMessageQueue : public IThreadMessagePoster {
public:
    struct CMessage {
        uint32_t nMsg;
        uintptr_t wParam;
        intptr_t lParam;
    };

    bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam,
                           intptr_t lParam) override;
    // The next message, or nothing when none arrives within the timeout.
    std::optional<CMessage> Wait(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<CMessage> m_messages;
};
