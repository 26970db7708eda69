#pragma once

#include <cstdint>

// Thread messages: the engine's worker posts them to the user-interface
// thread by thread id. The application installs the poster that delivers
// them (into its event queue); without one, posting fails quietly.

// Message numbers shared with the user interface.
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uintptr_t VK_MENU = 0x12;

class IThreadMessagePoster {
public:
    virtual ~IThreadMessagePoster() = default;
    virtual bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam,
                                   intptr_t lParam) = 0;
};

// Installs the poster (null removes it); not thread-safe against concurrent
// posting, so it is set before any worker starts.
void SetThreadMessagePoster(IThreadMessagePoster* pPoster);

// Posts through the installed poster; false when none is installed or it
// refuses the message.
bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam, intptr_t lParam);

// The calling thread's id (the kernel's thread id).
uint32_t GetCurrentThreadId();
