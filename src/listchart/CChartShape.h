#pragma once

#include "listchart/CDoublePoint.h"

class QPainter;

// Base of the shapes the pie chart draws: a shape placed at a centre point.
class CChartShape {
public:
    explicit CChartShape(const CDoublePoint& ptCenter) : m_ptCenter(ptCenter) {}
    virtual ~CChartShape();

    // Paints the shape with the painter's current pen and brush.
    virtual void Draw(QPainter& dc) = 0;

    CDoublePoint m_ptCenter;
};
