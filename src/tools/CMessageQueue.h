#pragma once

#include "platform/ThreadMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

// The thread messages of a calculation for the tool's main thread, which
// takes the place of a window's message loop: the progress and the end,
// all the tool reads. Progress messages only say that the figures grew, so
// one pending is as good as many, and none wakes the main thread, which
// looks at least every time its wait times out: a folder with a hundred
// thousand sub-folders then costs no hundred thousand wake-ups. Posting
// allocates nothing, so that the end of a calculation that ran out of
// memory still arrives.
class CMessageQueue : public IThreadMessagePoster {
public:
    struct CMessage {
        uint32_t nMsg;
        uintptr_t wParam;
        intptr_t lParam;
    };

    bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam,
                           intptr_t lParam) override;
    // The next message, the progress before the end, or nothing when none
    // arrives within the timeout.
    std::optional<CMessage> Wait(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bProgress = false;
    std::optional<CMessage> m_finished;
};
