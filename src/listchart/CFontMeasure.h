#pragma once

#include "listchart/ITextMeasure.h"

class QFontMetrics;

// Measures texts in a Qt font, for the formatters' extents.
class CFontMeasure final : public ITextMeasure {
public:
    explicit CFontMeasure(const QFontMetrics& metrics) : m_metrics(metrics) {}
    SIZE Measure(std::string_view strText) const override;

private:
    const QFontMetrics& m_metrics;
};
