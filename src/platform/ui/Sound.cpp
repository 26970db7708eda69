/*
 * Plays event sounds through one libcanberra context, or hands them to the hook when one is set.
 * MessageBeep picks an event id, goes through PlayEventSound and rings the application beep if
 * that fails.
 */
#include "platform/ui/Sound.h"

#include "platform/Win32Types.h"

#include <QApplication>
#include <canberra.h>

namespace {

SoundHook& Hook() {
    static SoundHook hook;
    return hook;
}

// One context for the process, made on first use; null when the sound
// system is not available.
ca_context* Context() {
    // The initialiser runs once, so a failed creation is remembered as null and not tried again.
    static ca_context* pContext = [] {
        ca_context* p = nullptr;
        if (ca_context_create(&p) != CA_SUCCESS) {
            return static_cast<ca_context*>(nullptr);
        }
        ca_context_change_props(p, CA_PROP_APPLICATION_NAME, "Tormaven", nullptr);
        return p;
    }();
    return pContext;
}

} // namespace

void SetSoundHook(SoundHook hook) {
    Hook() = std::move(hook);
}

bool PlayEventSound(const std::string& strEventId) {
    if (Hook()) {
        return Hook()(strEventId);
    }
    ca_context* pContext = Context();
    return pContext != nullptr && ca_context_play(pContext, 0, CA_PROP_EVENT_ID, strEventId.c_str(),
                                                  nullptr) == CA_SUCCESS;
}

void MessageBeep(unsigned nType) {
    const char* pszEvent = (nType & 0xF0) == MB_ICONSTOP ? "dialog-error" : "bell";
    // With a hook set, its false result must not ring the real bell, hence the second test.
    if (!PlayEventSound(pszEvent) && !Hook()) {
        QApplication::beep();
    }
}
