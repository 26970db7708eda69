/*
 * Measures UTF-8 text by its explicit length, so the view needs no terminating null character.
 */
#include "listchart/CFontMeasure.h"

#include "listchart/GdiPaint.h"

#include <QFontMetrics>
#include <QString>

SIZE CFontMeasure::Measure(std::string_view strText) const {
    return GetTextExtentPoint(
        m_metrics, QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size())));
}
