#pragma once

#include "platform/CException.h"
#include "platform/Win32Types.h"
#include "platform/ui/Sound.h"

#include <new>

// Runs one of our handlers that Qt calls (an event, a command, a paint). A
// framework exception or exhausted memory that reached Qt would end the
// program; here it abandons what the handler was doing with the error beep,
// and the window goes on. True when the handler ran to its end.
template <typename Fn> bool RunGuarded(Fn&& fnHandler) {
    try {
        fnHandler();
        return true;
    } catch (const CException&) {
    } catch (const std::bad_alloc&) {
    }
    MessageBeep(MB_ICONSTOP);
    return false;
}
