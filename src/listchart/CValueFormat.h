#pragma once

#include "listchart/ITextMeasure.h"
#include "platform/Win32Types.h"

#include <cstddef>
#include <string>

// Base of the value formatters: small value objects that turn one figure into display text.
class CValueFormat {
public:
    virtual ~CValueFormat() = default;

    // Writes the NUL-terminated text into pBuffer and returns true; returns false and leaves
    // the buffer untouched when nSize is below the formatter's minimum.
    virtual bool Format(char* pBuffer, size_t nSize) const = 0;

    // The text of Format, produced in a scratch buffer of GetTextBufferSize() bytes.
    virtual std::string GetText() const;

    // Size of the scratch buffer GetText hands to Format; always at least the minimum.
    virtual size_t GetTextBufferSize() const = 0;

    // Width and height of GetText() as dc measures it (the device context's selected font);
    // the folder list measures with it to reserve room for the widest text.
    SIZE GetTextExtent(const ITextMeasure& dc) const;

    // The room the folder list reserves for this formatter's text of any
    // value up to its own: GetTextExtent, unless a smaller value can give a
    // wider text.
    virtual SIZE GetFittingExtent(const ITextMeasure& dc) const { return GetTextExtent(dc); }

protected:
    CValueFormat() = default;
    CValueFormat(const CValueFormat&) = default;
    CValueFormat& operator=(const CValueFormat&) = default;
};
