#pragma once

#include "platform/ThreadMessage.h"

#include <cstdint>

// Thread messages of a calculation, posted to the user-interface thread.
constexpr uint32_t WM_TOTALUP_PROGRESS = WM_USER + 777;
constexpr uint32_t WM_TOTALUP_FINISHED = WM_USER + 999;

// wParam of WM_TOTALUP_FINISHED.
enum TotalUpOutcome : uintptr_t {
    TOTALUP_DONE = 0,
    TOTALUP_STOPPED = 1,
    TOTALUP_FAILED = 2,
};
