#pragma once

#include "platform/Win32Types.h"

#include <string_view>

// What the formatters are measured with: the width of a UTF-8 text and the
// height of the font, as a device context with its font selected gives them.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    virtual SIZE Measure(std::string_view strText) const = 0;
};
