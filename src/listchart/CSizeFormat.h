#pragma once

#include "listchart/CValueFormat.h"
#include "listchart/SizeUnit.h"

#include <cstdint>

// A byte count shown in bytes, whole kilobytes, megabytes with one truncated
// decimal, or each in its own unit (SIZE_UNIT_AUTO).
class CSizeFormat : public CValueFormat {
public:
    static constexpr size_t MIN_BUFFER_SIZE = 64;
    static constexpr size_t TEXT_BUFFER_SIZE = 96;

    uint64_t m_nSize = 0;              // bytes
    SizeUnit m_nUnit = SIZE_UNIT_BYTE; // SIZE_UNIT_*; anything else means bytes
    bool m_bGrouping = false;          // thousands separators
    bool m_bUnitSuffix = false;        // " KB" / " MB"...; bytes never carry one

    CSizeFormat() = default;
    CSizeFormat(uint64_t nSize, SizeUnit nUnit, bool bGrouping, bool bUnitSuffix);

    bool Format(char* pBuffer, size_t nSize) const override;
    size_t GetTextBufferSize() const override { return TEXT_BUFFER_SIZE; }
    // In its own units, the text of a smaller size may be wider ("1,023 KB"
    // beside "1.00 MB"): the widest of them up to m_nSize.
    SIZE GetFittingExtent(const ITextMeasure& dc) const override;

private:
    // The text in the size's own unit.
    void FormatAuto(char* pBuffer) const;
};
