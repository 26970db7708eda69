#pragma once

#include "platform/Win32Types.h"

#include <cstdint>

// The values of the gradient title bar, under the names of their settings.
class CGradation {
public:
    CGradation() { SetDefault(); }

    void SetDefault();
    bool operator==(const CGradation&) const = default;

    int32_t CapGradNum;   // colours in the ramp, 1 to 100
    int32_t CapValidNum;  // percentage of the ramp's colours painted, 0 to 100
    int32_t CapGradArea;  // percentage of the bar's width that is graded, 0 to 100
    int32_t CapBaseSide;  // 0: the gradient ends at the left end, 1: at the right end
    int32_t CapUsePal;    // kept with the values; the painting does not use it
    int32_t CapAutoColor; // 1: the end colour follows the caption's luminance
    int32_t CapOtherSide; // the end colour when CapAutoColor is 0 (0x00BBGGRR)
};
