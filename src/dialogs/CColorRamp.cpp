/*
 * Computes all entries of the ramp once in the constructor, byte by byte.
 */
#include "dialogs/CColorRamp.h"

#include <cstdint>

CColorRamp::CColorRamp(int nColors, COLORREF crFrom, COLORREF crTo) {
    const int32_t n = nColors <= 0 ? 16 : nColors;
    // A single colour would make the divisor 0; with 1 the entry is just crFrom.
    const int32_t nDenominator = 100 * (n - 1) == 0 ? 1 : 100 * (n - 1);
    m_entries.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t nWeight = 100 * i;
        COLORREF crEntry = kPaletteRelative;
        for (int nShift = 0; nShift <= 16; nShift += 8) {
            const int32_t x0 = static_cast<int32_t>((crFrom >> nShift) & 0xFF);
            const int32_t x1 = static_cast<int32_t>((crTo >> nShift) & 0xFF);
            // Division truncates toward zero: from 10 to 0 in 4 steps, entry 1 is 10 + -1000 / 300
            // = 7.
            const int32_t x = x0 + ((x1 - x0) * nWeight) / nDenominator;
            crEntry |= static_cast<COLORREF>(x & 0xFF) << nShift;
        }
        m_entries.push_back(crEntry);
    }
}
