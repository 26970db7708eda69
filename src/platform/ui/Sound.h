#pragma once

#include <functional>
#include <string>

// Sounds through the desktop's sound theme: the error beep ("dialog-error"
// for the stop icon), the default beep ("bell") and event sounds such as
// "complete". Every failure of the sound system (no device, no theme) means
// no sound, and the beeps fall back to the display's bell.

// MessageBeep with an MB_ICON* code or MB_OK / MB_DEFAULT_BEEP.
void MessageBeep(unsigned nType);
// Plays a theme event sound without waiting; false when it cannot.
bool PlayEventSound(const std::string& strEventId);

// Tests record sounds through a hook instead of playing them; null
// restores the real sounds. The argument is the event id asked for.
using SoundHook = std::function<bool(const std::string& strEventId)>;
void SetSoundHook(SoundHook hook);
