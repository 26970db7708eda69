#pragma once

#include "res/CTextOverlay.h"

#include <span>

// The texts of the Japanese set, laid over the English dialog templates and
// menu (the About box stays English).
std::span<const COverlayText> JapaneseTexts();
