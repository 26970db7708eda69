/*
 * Turns a formatter's buffer output into a string, empty when Format refuses, and measures exactly
 * that string.
 */
#include "listchart/CValueFormat.h"

#include <cstring>

std::string CValueFormat::GetText() const {
    std::string text(GetTextBufferSize(), '\0');
    if (!Format(text.data(), text.size())) {
        return std::string();
    }
    // Cuts the scratch buffer at the NUL that Format wrote.
    text.resize(std::strlen(text.c_str()));
    return text;
}

SIZE CValueFormat::GetTextExtent(const ITextMeasure& dc) const {
    return dc.Measure(GetText());
}
