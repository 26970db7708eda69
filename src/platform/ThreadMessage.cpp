/*
 * Forwards thread messages to the one poster held in an atomic pointer. The pointer is not owned,
 * so the poster must stay alive while it is installed.
 */
#include "platform/ThreadMessage.h"

#include <atomic>
#include <unistd.h>

namespace {

std::atomic<IThreadMessagePoster*> g_pPoster{nullptr};

} // namespace

void SetThreadMessagePoster(IThreadMessagePoster* pPoster) {
    g_pPoster.store(pPoster);
}

bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam, intptr_t lParam) {
    IThreadMessagePoster* pPoster = g_pPoster.load();
    return pPoster != nullptr && pPoster->PostThreadMessage(nThreadId, nMsg, wParam, lParam);
}

uint32_t GetCurrentThreadId() {
    return static_cast<uint32_t>(::gettid());
}
