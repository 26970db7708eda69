#pragma once

#include "listchart/CValueFormat.h"
#include "listchart/SizeUnit.h"

#include <cstdint>
#include <string>

// The change of a byte count from a baseline, signed: "+" for growth, "-"
// for shrinking, followed by the change's magnitude in the display unit as
// CSizeFormat writes a size (truncated); no change is "0" without a sign.
// A change too small for the unit keeps its sign ("+0 KB"), so that the
// text never hides in which direction the size went. The magnitude is held
// apart from the sign, so every change of two 64-bit sizes fits. A mark
// (the list's "new" or "removed") follows the figure after a blank.
class CSizeChangeFormat : public CValueFormat {
public:
    static constexpr size_t MIN_BUFFER_SIZE = 65;
    static constexpr size_t TEXT_BUFFER_SIZE = 96;

    uint64_t m_nMagnitude = 0;
    bool m_bShrunk = false;
    SizeUnit m_nUnit = SIZE_UNIT_BYTE;
    bool m_bGrouping = false;
    bool m_bUnitSuffix = false;
    std::string m_strMark;

    CSizeChangeFormat() = default;
    // The change from nOld to nNew.
    CSizeChangeFormat(uint64_t nOld, uint64_t nNew, SizeUnit nUnit, bool bGrouping,
                      bool bUnitSuffix);

    bool Format(char* pBuffer, size_t nSize) const override;
    size_t GetTextBufferSize() const override { return TEXT_BUFFER_SIZE + m_strMark.size() + 1; }
};
