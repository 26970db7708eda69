#pragma once

#include "platform/Win32Types.h"
#include <cstddef>

#include <vector>

// N colours running evenly from one colour to another, each byte
// interpolated with truncating integer division. Entries carry the
// palette-relative flag 0x02000000 in their high byte.
class CColorRamp {
public:
    static constexpr COLORREF kPaletteRelative = 0x02000000;

    // N of 0 or less gives 16 entries.
    CColorRamp(int nColors, COLORREF crFrom, COLORREF crTo);

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    COLORREF operator[](int i) const { return m_entries[static_cast<size_t>(i)]; }

private:
    std::vector<COLORREF> m_entries;
};
