#pragma once

#include "listchart/CChartShape.h"

// A circle of a radius in pixels about the centre; it paints nothing itself
// and serves as the base of the pie slice.
class CChartCircle : public CChartShape {
public:
    CChartCircle(const CDoublePoint& ptCenter, double dRadius)
        : CChartShape(ptCenter), m_dRadius(dRadius) {}
    ~CChartCircle() override;

    void Draw(QPainter& dc) override;

    double m_dRadius;
};
