#pragma once

#include "listchart/CChartCircle.h"

// One slice of the pie chart: the clockwise sweep (on the screen) from the
// start angle to the end angle, in degrees, 0 at 3 o'clock.
class CPieSlice : public CChartCircle {
public:
    CPieSlice(const CDoublePoint& ptCenter, double dRadius, double dStartAngle, double dEndAngle)
        : CChartCircle(ptCenter, dRadius), m_dStartAngle(dStartAngle), m_dEndAngle(dEndAngle) {}
    ~CPieSlice() override;

    // Outlines the slice with the current pen and fills it with the current
    // brush; a slice whose two radial points fall on the same pixel is not
    // drawn unless its sweep exceeds 350 degrees (then it is a full circle).
    void Draw(QPainter& dc) override;

    double m_dStartAngle;
    double m_dEndAngle;
};
